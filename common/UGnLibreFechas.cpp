// Date and calendar arithmetic of the general library: the tolerant encoder,
// month ends, real and commercial (360-day) day counts, month names, the
// process's stopwatches and time-of-day arithmetic.
#include <cmath>

#include "common/UGnLibre.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

// One set of slots for the whole process, shared by every user of Cronometro. Callers number them
// from 1, and a slot holds zero until it is started.
std::array<rtl::TDateTime, 5> gDtCronometros{};

namespace {

// Unit letters are taken in either case; calendar and action letters are not.
char Mayuscula(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool Bisiesto(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Plain numbers rather than a checked date: the commercial count sets days such as 30 February
// here, which the encoder could not represent.
struct Fecha {
    uint16_t y, m, d;
};

Fecha Decodificar(rtl::TDateTime dt) {
    Fecha f{};
    rtl::DecodeDate(dt, f.y, f.m, f.d);
    return f;
}

const char* const kMesesLargos[12] = {"ENERO",      "FEBRERO", "MARZO",     "ABRIL",
                                      "MAYO",       "JUNIO",   "JULIO",     "AGOSTO",
                                      "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
const char* const kMesesCortos[12] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                      "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};

} // namespace

// Brings an out-of-range month back into 1 to 12 by moving the year, then cuts the day to the
// month's length. SumaAFecha relies on both for its month and year sums.
rtl::TDateTime TDtmGnLibre::EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia) {
    int ano = pSmAno;
    int mes = pSmMes;
    int dia = pSmDia;
    // The sign of the month decides the direction, with 0 counting as backwards. Month 14 of 2023
    // becomes month 2 of 2024; month 0 of 2023 becomes month 12 of 2022, and month -1 becomes
    // month 11 of 2022.
    const int paso = mes == 0 ? -1 : (mes > 0 ? 1 : -1);
    while (mes < 1 || mes > 12) {
        ano += paso;
        mes -= 12 * paso;
    }
    if (mes == 2) {
        if (dia >= 29 && dia <= 31) dia = Bisiesto(ano) ? 29 : 28;
    } else if (mes == 4 || mes == 6 || mes == 9 || mes == 11) {
        if (dia == 31) dia = 30;
    }
    // Day 0, days above 31 and negative days are the encoder's to refuse.
    return rtl::EncodeDate(ano, mes, dia);
}

// The one-day adjustment comes before the amount, so it can change the month that a month or year
// sum starts from. Days and weeks keep the time of day; months and years go through the encoder
// and lose it.
rtl::TDateTime TDtmGnLibre::SumaAFecha(int16_t pSmCantidad, char pChUnidad, rtl::TDateTime pTDFecha,
                                       bool pBoAjusteUnDia) {
    rtl::TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    switch (Mayuscula(pChUnidad)) {
    case 'D':
        return fecha + pSmCantidad;
    case 'S':
        return fecha + 7.0 * pSmCantidad;
    case 'M': {
        Fecha f = Decodificar(fecha);
        // The sum is cut to 16 bits as the encoder's argument is.
        return EncodeDateC(static_cast<int16_t>(f.y), static_cast<int16_t>(f.m + pSmCantidad),
                           static_cast<int16_t>(f.d));
    }
    case 'A':
    case 'Y': {
        // 29 February 2024 plus one year asks for 29 February 2025, which EncodeDateC cuts to the
        // 28th.
        Fecha f = Decodificar(fecha);
        return EncodeDateC(static_cast<int16_t>(f.y + pSmCantidad), static_cast<int16_t>(f.m),
                           static_cast<int16_t>(f.d));
    }
    default:
        throw rtl::Exception("Unidad de Tiempo inválida para la función SumaAFecha");
    }
}

rtl::TDateTime TDtmGnLibre::SumaAFechaComerc(int16_t pSmCantidad, char pChUnidad,
                                             rtl::TDateTime pTDFecha, bool pBoAjusteUnDia,
                                             char pChTipoCalen) {
    // Only days on calendar 'C' get the commercial treatment; other units and calendars fall
    // through to the plain sum.
    if (Mayuscula(pChUnidad) != 'D' || pChTipoCalen != 'C')
        return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
    rtl::TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    // Every 31st from the date up to the date plus the amount is skipped once;
    // the days added for them are not looked at again.
    int treintayunos = 0;
    // Both ends are looked at. 30 January plus 1 sees the 31st, so the result is 1 February; an
    // amount of 0 on a 31st also moves to the 1st. A negative amount never enters the loop and is
    // added plainly.
    for (int k = 0; k <= pSmCantidad; ++k)
        if (Decodificar(fecha + k).d == 31) ++treintayunos;
    return fecha + pSmCantidad + treintayunos;
}

rtl::TDateTime TDtmGnLibre::PrimerDiaDelMes(rtl::TDateTime pDTFecha) {
    Fecha f = Decodificar(pDTFecha);
    return rtl::EncodeDate(f.y, f.m, 1);
}

rtl::TDateTime TDtmGnLibre::UltimoDiaDelMes(rtl::TDateTime pDTFecha) {
    // Works because the month sum cuts the day instead of spilling over: 31 January gives 28 or 29
    // February, its first day is 1 February, and one day less is 31 January.
    return PrimerDiaDelMes(SumaAFecha(1, 'm', pDTFecha, false)) - 1;
}

rtl::TDateTime TDtmGnLibre::EneroPrimero(rtl::TDateTime pDTFecha) {
    return rtl::EncodeDate(Decodificar(pDTFecha).y, 1, 1);
}

rtl::TDateTime TDtmGnLibre::DiciembreUltimo(rtl::TDateTime pDTFecha) {
    return rtl::EncodeDate(Decodificar(pDTFecha).y, 12, 31);
}

bool TDtmGnLibre::EsBisiesto(uint16_t Year) {
    return Bisiesto(Year);
}

uint16_t TDtmGnLibre::Year(rtl::TDateTime pTDFecha) {
    return Decodificar(pTDFecha).y;
}

uint16_t TDtmGnLibre::Month(rtl::TDateTime pTDFecha) {
    return Decodificar(pTDFecha).m;
}

uint16_t TDtmGnLibre::Day(rtl::TDateTime pTDFecha) {
    return Decodificar(pTDFecha).d;
}

// Start-day rule of the consolidated count: only a 31st moves, and the last day of February stays
// as it is.
void TDtmGnLibre::ValidarLimFecCalComInic(uint16_t& /*pWoYear*/, uint16_t& /*pWoMonth*/,
                                          uint16_t& pWoDay) {
    if (pWoDay == 31) pWoDay = 30;
}

void TDtmGnLibre::ValidarLimFecCalCom(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay) {
    // In a 30-day month the last day is already 30: only 31 and February's
    // last day move.
    uint16_t ultimo = pWoMonth == 2 ? (EsBisiesto(pWoYear) ? 29 : 28) : 31;
    if (pWoDay == ultimo) pWoDay = 30;
}

namespace {

// The commercial count shared by DiasEntre and DiasEntreConsol; `consol`
// picks the start-day adjustment.
int DiasComerciales(TDtmGnLibre& lib, rtl::TDateTime ini, rtl::TDateTime fin, bool consol) {
    Fecha a = Decodificar(ini);
    Fecha b = Decodificar(fin);
    // True when the start is the last day of a February and the end is the day before the last of
    // one. The start is compared with a whole date, so a start carrying a time of day does not
    // match.
    const bool casoFebrero = a.m == 2 && b.m == 2 && ini == lib.UltimoDiaDelMes(ini) &&
                             lib.UltimoDiaDelMes(fin) == fin + 1;
    int extra = 1;
    // The only case where the two variants differ. From 29 February 2024 to 27 February 2025 the
    // end becomes 28 and then 30; the normal count also moves the start to 30 and gives 360, while
    // the consolidated one keeps 29 and gives 361.
    if (casoFebrero) {
        b.d += 1;
        extra = 0;
        if (consol)
            lib.ValidarLimFecCalComInic(a.y, a.m, a.d);
        else
            lib.ValidarLimFecCalCom(a.y, a.m, a.d);
    } else if (consol) {
        lib.ValidarLimFecCalComInic(a.y, a.m, a.d);
    } else if (a.m != 2) {
        lib.ValidarLimFecCalCom(a.y, a.m, a.d);
    }
    lib.ValidarLimFecCalCom(b.y, b.m, b.d);
    // Both ends count, hence the extra day: 1 to 31 January is 30 - 1 + 1 = 30.
    return 360 * (b.y - a.y) + 30 * (b.m - a.m) + (b.d - a.d) + extra;
}

} // namespace

int16_t TDtmGnLibre::DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                               const std::string& pStTipoDeCalentario) {
    if (pStTipoDeCalentario.empty()) return 0;
    // Counts are 16-bit: longer spans wrap, as the callers have always seen.
    switch (pStTipoDeCalentario[0]) {
    case 'A':
        // The order of the dates does not matter here, and the same day counts as 1.
        return static_cast<int16_t>(rtl::Trunc(std::fabs(pDTFechaFin - pDTFechaIni)) + 1);
    case 'C':
        return static_cast<int16_t>(DiasComerciales(*this, pDTFechaIni, pDTFechaFin, false));
    default:
        return 0;
    }
}

int16_t TDtmGnLibre::DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                     const std::string& pStTipoDeCalentario) {
    if (pStTipoDeCalentario.empty()) return 0;
    switch (pStTipoDeCalentario[0]) {
    case 'A':
        // Unlike DiasEntre, the sign is kept: an end one whole day before the start gives 0, and
        // two days before gives -1.
        return static_cast<int16_t>(rtl::Trunc(pDTFechaFin - pDTFechaIni + 1));
    case 'C':
        return static_cast<int16_t>(DiasComerciales(*this, pDTFechaIni, pDTFechaFin, true));
    default:
        return 0;
    }
}

// Only 'C' picks the long names; any other type gives the three-letter ones. A month outside 1 to
// 12 yields an empty string, not an error.
std::string TDtmGnLibre::NombreMes(int16_t pSmMes, char pChTipo) {
    if (pSmMes < 1 || pSmMes > 12) return {};
    return pChTipo == 'C' ? kMesesLargos[pSmMes - 1] : kMesesCortos[pSmMes - 1];
}

// 'I' stores the current time in the slot and returns it; 'R' returns the time since then, in
// days, and leaves the slot running, so it can be read repeatedly.
rtl::TDateTime TDtmGnLibre::Cronometro(uint8_t pByCronometro, char pChAccion) {
    if (pChAccion != 'I' && pChAccion != 'R')
        throw rtl::Exception("Accion inválida para la función Cronometro");
    // The table has five slots; a number outside them would write elsewhere.
    if (pByCronometro < 1 || pByCronometro > gDtCronometros.size())
        throw rtl::Exception("Cronómetro " + std::to_string(pByCronometro) +
                             " inválido para la función Cronometro");
    rtl::TDateTime& slot = gDtCronometros[pByCronometro - 1];
    rtl::TDateTime ahora = rtl::Now();
    if (pChAccion == 'I') {
        slot = ahora;
        return ahora;
    }
    return ahora - slot;
}

void TDtmGnLibre::IniciarCronometro(uint8_t pByCronometro) {
    Cronometro(pByCronometro, 'I');
}

rtl::TDateTime TDtmGnLibre::GetTiempoCronometro(uint8_t pByCronometro) {
    return Cronometro(pByCronometro, 'R');
}

rtl::TDateTime TDtmGnLibre::SumaATiempo(int16_t pSmCantidad, char pChUnidad,
                                        rtl::TDateTime pTDTiempo) {
    uint16_t h, m, s, ms;
    rtl::DecodeTime(pTDTiempo, h, m, s, ms);
    // Unsigned 16-bit fields throughout: a field taken below zero wraps and
    // carries into the hours, where the encoder refuses it.
    const auto sumar = [pSmCantidad](uint16_t& campo) {
        campo = static_cast<uint16_t>(campo + pSmCantidad);
    };
    // An unknown unit leaves the time unchanged, whereas SumaAFecha throws for one.
    switch (Mayuscula(pChUnidad)) {
    case 'H':
        sumar(h);
        break;
    case 'M':
        sumar(m);
        break;
    case 'S':
        sumar(s);
        break;
    case 'L':
        sumar(ms);
        break;
    default:
        break;
    }
    // Carries go from the smallest field up, each taking its quotient before being reduced.
    // 10:59:30 plus 45 seconds gives second 75, then minute 60 and second 15, then 11:00:15.
    s = static_cast<uint16_t>(s + ms / 1000);
    ms = static_cast<uint16_t>(ms % 1000);
    m = static_cast<uint16_t>(m + s / 60);
    s = static_cast<uint16_t>(s % 60);
    h = static_cast<uint16_t>(h + m / 60);
    m = static_cast<uint16_t>(m % 60);
    // Hours are not reduced to one day: 23:30 plus 45 minutes hands hour 24 to the encoder.
    return rtl::EncodeTime(h, m, s, ms);
}

std::string TDtmGnLibre::TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina) {
    // Trunc refuses spans beyond 64 bits (and NaN) instead of overflowing.
    const int64_t lapso = rtl::Trunc((pDtHorFina - pDtHorInic) * rtl::kMsPerDay);
    const int64_t kDia = 86400000, kHora = 3600000, kMinuto = 60000, kSegundo = 1000;
    int64_t dias = lapso / kDia;
    int64_t resto = lapso % kDia;
    int64_t horas = resto / kHora;
    resto %= kHora;
    int64_t minutos = resto / kMinuto;
    resto %= kMinuto;
    int64_t segundos = resto / kSegundo;
    return std::to_string(dias) + "D:" + std::to_string(horas) + "H:" + std::to_string(minutos) +
           "M:" + std::to_string(segundos) + "S.";
}
