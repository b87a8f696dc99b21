// The annual survey's report variables: identification values from the
// survey window, personnel head counts and personnel costs, each read or
// computed at the request, since the report asks for every cell several times
// while the user may change the inputs between runs.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/radiogroup.h"
#include "survey/DNmRuvex.h"
#include "survey/DNmRuvexSql.h"
#include "survey/UNmRuvex.h"

namespace {

// Eleven months or more count as a full year: no cause is reported.
bool AnioCompleto(const TFrmNmRuvex* f) {
    return rtl::StrToInt(f->CmbBoxMes->Text()) >= 11;
}

std::string Quoted(const ui::TEdit* e) {
    return rtl::QuotedStr(e->Text());
}

int16_t Prototipo(const ui::TEdit* e) {
    return survey_sql::Prototipo(e->Text());
}

// The typed personnel cells, by column, of rows 1 and 4; the window lays
// them out in this order, not in the order of their names.
std::array<ui::TEdit*, 8> CeldasPersonal(const TFrmNmRuvex* f, char fila) {
    if (fila == '1')
        return {f->Edit1, f->Edit3, f->Edit6, f->Edit5, f->Edit9, f->Edit12, f->Edit13, f->Edit16};
    return {f->Edit2, f->Edit4, f->Edit7, f->Edit8, f->Edit10, f->Edit11, f->Edit14, f->Edit15};
}

// The administrative area codes without repetitions: a code chosen for two
// areas stands for the same contracts and must not count twice.
std::vector<std::string> CodigosAdmon(const TFrmNmRuvex* f) {
    std::vector<std::string> codigos;
    for (const ui::TEdit* e : {f->EdtAdmon, f->EdtConta, f->EdtDirec, f->EdtMcdo}) {
        const std::string c = e->Text();
        if (std::find(codigos.begin(), codigos.end(), c) == codigos.end()) codigos.push_back(c);
    }
    return codigos;
}

using rtl::Variant;

// The identification values, each read from the survey window as it stands.
using Valor = void (*)(TFrmNmRuvex& f, Variant& v);
struct VariableFija {
    const char* nombre;
    Valor valor;
};
const VariableFija kIdentificacion[] = {
    {"Usuario", [](TFrmNmRuvex& f, Variant& v) { v = Variant(f.CodiUsua()); }},
    {"Anoproc", [](TFrmNmRuvex& f, Variant& v) { v = Variant(f.EdtAnoP->Text()); }},
    {"Otradesp",
     [](TFrmNmRuvex& f, Variant& v) {
         v = Variant(AnioCompleto(&f) ? std::string() : f.EdtOtra->Text());
     }},
    {"Mesproc", [](TFrmNmRuvex& f, Variant& v) { v = Variant(f.CmbBoxMes->Text()); }},
    {"AnoIniciaO", [](TFrmNmRuvex& f, Variant& v) { v = Variant(f.EdtAnoIniciaO->Text()); }},
    // A full year reports no cause; a cause outside the six leaves the value as it was.
    {"Causa",
     [](TFrmNmRuvex& f, Variant& v) {
         if (AnioCompleto(&f)) {
             v = Variant(int16_t{0});
             return;
         }
         const int indice = f.RdGCausa->ItemIndex();
         if (indice >= 0 && indice <= 5) v = Variant(static_cast<int16_t>(indice + 1));
     }},
    {"Email", [](TFrmNmRuvex& f, Variant& v) { v = Variant(f.EdtEmail->Text()); }},
};

// "Perso" row 1..5, column 1..8: rows 1 and 4 are typed, the others head counts of the year by
// contract type (2 permanent, 3 temporary, 5 apprentices), by sex in each column pair.
void Personal(TDtmNmRuvex& d, TFrmNmRuvex& f, char fila, char col, Variant& v) {
    if (fila < '1' || fila > '5' || col < '1' || col > '8') return;
    const int c = col - '1';
    if (fila == '1' || fila == '4') {
        v = Variant(rtl::StrToInt(CeldasPersonal(&f, fila)[c]->Text()));
        return;
    }
    const std::string tipo = fila == '2' ? "I" : fila == '3' ? "F" : "S";
    const char* sexo = c % 2 == 0 ? "F" : "M";
    int32_t n = 0;
    if (c < 4)
        n = d.Calculapersonal(Quoted(f.EdtProfe), tipo, sexo, c < 2 ? "C" : "E");
    else if (c < 6)
        n = d.Calculapersonalsin(Quoted(f.EdtOpera), tipo, sexo);
    else
        n = d.Calculapersonalsin(TDtmNmRuvex::ListaCargosAdmon(), tipo, sexo);
    v = Variant(n);
}

// "Costo" row 1..9 or A, column 1..3 (professional, operative, administrative areas).
void Costo(TDtmNmRuvex& d, TFrmNmRuvex& f, char fila, char col, Variant& v) {
    if (!((fila >= '1' && fila <= '9') || fila == 'A') || col < '1' || col > '3') return;
    const int c = col - '1';
    if (fila == '7' || fila == '8') {
        // Typed in thousands already, as the grid shows them.
        const ui::TEdit* celda = fila == '7' ? std::array{f.Edit23, f.Edit24, f.Edit17}[c]
                                             : std::array{f.Edit26, f.Edit27, f.Edit18}[c];
        v = Variant(rtl::StrToFloat(celda->Text()));
        return;
    }
    if (fila == '5' || fila == '6') {
        // Contributions bind the plain code, one query per code.
        const auto aporte = [&](const std::string& codigo) {
            return fila == '5' ? d.CalculaAutol(codigo) : d.CalculaPropa(codigo);
        };
        double pesos = 0;
        if (c == 0)
            pesos = aporte(f.EdtProfe->Text());
        else if (c == 1)
            pesos = aporte(f.EdtOpera->Text());
        else
            for (const std::string& codigo : CodigosAdmon(&f))
                pesos += aporte(codigo);
        v = Variant(TDtmNmRuvex::RedondearMiles(pesos));
        return;
    }
    // The other rows accumulate one prototype of the year, of one contract type.
    struct Fila {
        char fila;
        ui::TEdit* TFrmNmRuvex::*prototipo;
        const char* tipo;
    };
    static constexpr Fila kFilas[] = {
        {'1', &TFrmNmRuvex::EdtSalI, "I"},    {'2', &TFrmNmRuvex::EdSueySal, "I"},
        {'3', &TFrmNmRuvex::EdtPresS, "I"},   {'4', &TFrmNmRuvex::EdtSuelTmp, "F"},
        {'9', &TFrmNmRuvex::EdtVlrSena, "S"}, {'A', &TFrmNmRuvex::EdtOtroGto, "X"},
    };
    const Fila* r = std::find_if(std::begin(kFilas), std::end(kFilas),
                                 [fila](const Fila& x) { return x.fila == fila; });
    const std::string areas = c == 0   ? Quoted(f.EdtProfe)
                              : c == 1 ? Quoted(f.EdtOpera)
                                       : TDtmNmRuvex::ListaCargosAdmon();
    v = Variant(
        TDtmNmRuvex::RedondearMiles(d.CalcularCosto(Prototipo(f.*(r->prototipo)), r->tipo, areas)));
}

// The figures, by the first five characters of a seven-character name; its last two are the
// row and the column.
using Figura = void (*)(TDtmNmRuvex& d, TFrmNmRuvex& f, char fila, char col, Variant& v);
struct VariableFigura {
    const char* prefijo;
    Figura figura;
};
const VariableFigura kFiguras[] = {{"Perso", Personal}, {"Costo", Costo}};

} // namespace

void TDtmNmRuvex::frxReportEncuestaGetValue(const std::string& VarName, rtl::Variant& Value) {
    for (const VariableFija& v : kIdentificacion)
        if (VarName == v.nombre) return v.valor(*FrmNmRuvex, Value);
    if (VarName.size() != 7) return;
    for (const VariableFigura& v : kFiguras)
        if (VarName.compare(0, 5, v.prefijo) == 0)
            return v.figura(*this, *FrmNmRuvex, VarName[5], VarName[6], Value);
}
