// Number and text formatting of the general library: the rounding manners,
// value tests, number texts in the process's settings or with a fixed point,
// fitting a text to a width, and numeric range intersection.
#include <cmath>

#include "common/UGnLibre.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"

namespace {

long double ParteEntera(long double v) {
    return std::trunc(v);
}

long double ParteFraccion(long double v) {
    return v - std::trunc(v);
}

// Code-point boundaries of a UTF-8 text, so that widths count characters and
// a cut never splits one.
std::vector<size_t> Caracteres(const std::string& s) {
    std::vector<size_t> inicio;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) inicio.push_back(i);
    return inicio;
}

} // namespace

TArrayVar TDtmGnLibre::IntersecRangNum(const rtl::Variant& pVrRango1Izq,
                                       const rtl::Variant& pVrRango1Der,
                                       const rtl::Variant& pVrRango2Izq,
                                       const rtl::Variant& pVrRango2Der) {
    // On equal ends the second range's value is taken.
    const rtl::Variant& inferior =
        pVrRango1Izq.Compare(pVrRango2Izq) > 0 ? pVrRango1Izq : pVrRango2Izq;
    const rtl::Variant& superior =
        pVrRango1Der.Compare(pVrRango2Der) < 0 ? pVrRango1Der : pVrRango2Der;
    if (inferior.Compare(superior) <= 0) return {inferior, superior};
    return {rtl::Variant::Null(), rtl::Variant::Null()};
}

long double TDtmGnLibre::FormatearFloat(const std::string& pStFormato, long double pExNumero) {
    return rtl::StrToFloat(rtl::FormatFloat(pStFormato, static_cast<double>(pExNumero)));
}

long double TDtmGnLibre::RedondearFloat(long double pExNumero, int16_t pSmPotenciaDiez) {
    // 10^k is exact in a long double up to k = 27 (5^27 fits its 64-bit mantissa). With the
    // exact power an exact tie such as 1.125 at -2 stays exactly 112.5 and goes up; the
    // inexact 10^-2 made it 112.4999... Dividing by 10^k for a negative power rounds once.
    const int k = pSmPotenciaDiez < 0 ? -pSmPotenciaDiez : pSmPotenciaDiez;
    if (k > 27) {
        const long double p = std::pow(10.0L, static_cast<long double>(pSmPotenciaDiez));
        long double q = pExNumero / p;
        q = ParteFraccion(q) >= 0.5L ? ParteEntera(q) + 1 : ParteEntera(q);
        return p * q;
    }
    long double p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    long double q = pSmPotenciaDiez < 0 ? pExNumero * p : pExNumero / p;
    // A negative quotient has a negative fraction, so it is cut toward zero.
    q = ParteFraccion(q) >= 0.5L ? ParteEntera(q) + 1 : ParteEntera(q);
    return pSmPotenciaDiez < 0 ? q / p : q * p;
}

long double TDtmGnLibre::RedondearValor(long double pNumeroARedondear, int32_t pNumeroDeRedondeo,
                                        TTipoRedondeo pTipoRedondeo) {
    if (pNumeroDeRedondeo == 0) throw rtl::EZeroDivide("Floating point division by zero");
    double q = static_cast<double>(pNumeroARedondear / pNumeroDeRedondeo);
    // Whole and negative quotients are left alone: negative amounts and
    // negative steps come back unrounded.
    if (ParteFraccion(q) > 0) {
        switch (pTipoRedondeo) {
        case trNormal:
            q = ParteFraccion(q) >= 0.5 ? std::trunc(q) + 1 : std::trunc(q);
            break;
        case trPorArriba:
            q = std::trunc(q) + 1;
            break;
        case trPorAbajo:
            q = std::trunc(q);
            break;
        }
    }
    return static_cast<long double>(pNumeroDeRedondeo) * q;
}

long double TDtmGnLibre::RedondearVenez(long double pExNumero) {
    long double n = pExNumero;
    // The third decimal, itself rounded from the fourth, decides the cents.
    long double c = (n - ParteEntera(n)) * 100;
    double f = static_cast<double>(ParteFraccion(c));
    double t = std::nearbyint(f * 10); // ties to even
    if (t >= 5) {
        c = ParteEntera(c) + 1;
        n = ParteEntera(n) + c / 100;
    }
    n *= 100;
    return (ParteEntera(n) + ParteEntera(2 * ParteFraccion(n))) / 100;
}

bool TDtmGnLibre::EsFecha(const rtl::Variant& pVrFecha) {
    try {
        (void)rtl::Variant::FromDate(pVrFecha.ToDateTime());
        return true;
    } catch (const rtl::EVariantTypeCastError&) {
        return false;
    }
}

bool TDtmGnLibre::EsNumero(const rtl::Variant& pVrNumero) {
    try {
        (void)pVrNumero.ToDouble();
        return true;
    } catch (...) {
        return false;
    }
}

std::string TDtmGnLibre::FormatFloatDef(const std::string& Format, const rtl::Variant& Value,
                                        long double Default) {
    if (EsNumero(Value)) return rtl::FormatFloat(Format, Value.ToDouble());
    return rtl::FormatFloat(Format, static_cast<double>(Default));
}

std::string TDtmGnLibre::FStFormatearFlotante(long double PExValFlot) {
    std::string texto = rtl::FloatToStr(static_cast<double>(PExValFlot));
    size_t coma = texto.find(',');
    if (coma != std::string::npos) texto[coma] = '.';
    return texto;
}

std::string TDtmGnLibre::FormatearNumero(long double pExNumero, const std::string& pStSeparador,
                                         int16_t pSmDecimales) {
    const int decimales = pSmDecimales < 0 ? 0 : pSmDecimales;
    // Fixed settings: the digits must not depend on the process's separators.
    rtl::TFormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    std::string patron = "0";
    if (decimales > 0) patron += "." + std::string(static_cast<size_t>(decimales), '0');
    std::string texto = rtl::FormatFloat(patron, static_cast<double>(pExNumero), fs);
    size_t punto = texto.find('.');
    std::string entero = punto == std::string::npos ? texto : texto.substr(0, punto);
    std::string fraccion = punto == std::string::npos ? std::string() : texto.substr(punto + 1);
    return entero + pStSeparador + fraccion;
}

std::string TDtmGnLibre::CorregirLongitud(int16_t pSmLongitud, const std::string& pStCadena,
                                          char pChTruncamiento, char pChRelleno,
                                          char pChJustificacion) {
    const std::vector<size_t> car = Caracteres(pStCadena);
    const long largo = static_cast<long>(car.size());
    if (largo == pSmLongitud) return pStCadena;
    if (pSmLongitud <= 0) return {};
    const size_t ancho = static_cast<size_t>(pSmLongitud);
    if (largo > pSmLongitud) {
        if (pChTruncamiento == 'D') return pStCadena.substr(0, car[ancho]);
        if (pChTruncamiento == 'I') return pStCadena.substr(car[car.size() - ancho]);
        return {};
    }
    std::string relleno(ancho - car.size(), pChRelleno);
    if (pChJustificacion == 'D') return relleno + pStCadena;
    if (pChJustificacion == 'I') return pStCadena + relleno;
    return {};
}

std::string TDtmGnLibre::FormatearFecha(rtl::TDateTime pTDFecha, const std::string& pStFormato) {
    return rtl::FormatDateTime(rtl::LowerCase(pStFormato), pTDFecha);
}
