#pragma once
// The server method "DiviPol": names of a country, department, municipality
// and locality from their codes.
namespace appserver {

class AppServer;

// Arguments by reference: [0] a variant array of up to four codes (country,
// department, municipality, locality; missing ones count as 0), [1] comes
// back as an array of the four names, [2] as an error text. Returns 0 on
// success, 1 with the text in [2] otherwise. A level that does not exist is
// named "NO EXISTE"; the locality is empty when its code is 0.
void RegisterDiviPol(AppServer& server);

} // namespace appserver
