#pragma once
// The parser of the load functions' extra-parameter text.
#include <string>

// Splits the text into the session list gSlParams (created anew) and leaves
// in the text only the first entry that is a filter condition (one whose
// upper-case form begins with "AND"), or the empty text when there is none.
// Condition entries leave the list. The load functions call it only when the
// text is not blank.
void ProcesarParametros(std::string& pStParametros);
