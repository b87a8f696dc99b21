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

} // namespace

void TDtmNmRuvex::frxReportEncuestaGetValue(const std::string& VarName, rtl::Variant& Value) {
    TFrmNmRuvex* f = FrmNmRuvex;
    if (VarName == "Usuario") {
        Value = rtl::Variant(f->CodiUsua());
        return;
    }
    if (VarName == "Anoproc") {
        Value = rtl::Variant(f->EdtAnoP->Text());
        return;
    }
    if (VarName == "Otradesp") {
        Value = rtl::Variant(AnioCompleto(f) ? std::string() : f->EdtOtra->Text());
        return;
    }
    if (VarName == "Mesproc") {
        Value = rtl::Variant(f->CmbBoxMes->Text());
        return;
    }
    if (VarName == "AnoIniciaO") {
        Value = rtl::Variant(f->EdtAnoIniciaO->Text());
        return;
    }
    if (VarName == "Causa") {
        if (AnioCompleto(f)) {
            Value = rtl::Variant(int16_t{0});
            return;
        }
        const int indice = f->RdGCausa->ItemIndex();
        if (indice >= 0 && indice <= 5) Value = rtl::Variant(static_cast<int16_t>(indice + 1));
        return;
    }
    if (VarName == "Email") {
        Value = rtl::Variant(f->EdtEmail->Text());
        return;
    }

    if (VarName.size() != 7) return;
    const char fila = VarName[5];
    const char col = VarName[6];

    // "Perso" row 1..5, column 1..8.
    if (VarName.compare(0, 5, "Perso") == 0 && fila >= '1' && fila <= '5' && col >= '1' &&
        col <= '8') {
        const int c = col - '1';
        if (fila == '1' || fila == '4') {
            Value = rtl::Variant(rtl::StrToInt(CeldasPersonal(f, fila)[c]->Text()));
            return;
        }
        const std::string tipo = fila == '2' ? "I" : fila == '3' ? "F" : "S";
        const char* sexo = c % 2 == 0 ? "F" : "M";
        int32_t n = 0;
        if (c < 4)
            n = Calculapersonal(Quoted(f->EdtProfe), tipo, sexo, c < 2 ? "C" : "E");
        else if (c < 6)
            n = Calculapersonalsin(Quoted(f->EdtOpera), tipo, sexo);
        else
            n = Calculapersonalsin(ListaCargosAdmon(), tipo, sexo);
        Value = rtl::Variant(n);
        return;
    }

    // "Costo" row 1..9 or A, column 1..3.
    if (VarName.compare(0, 5, "Costo") != 0 || !((fila >= '1' && fila <= '9') || fila == 'A') ||
        col < '1' || col > '3')
        return;
    const int c = col - '1';
    if (fila == '7' || fila == '8') {
        // Typed in thousands already, as the grid shows them.
        const ui::TEdit* celda = fila == '7' ? std::array{f->Edit23, f->Edit24, f->Edit17}[c]
                                             : std::array{f->Edit26, f->Edit27, f->Edit18}[c];
        Value = rtl::Variant(rtl::StrToFloat(celda->Text()));
        return;
    }
    if (fila == '5' || fila == '6') {
        // Contributions bind the plain code, one query per code.
        const auto aporte = [&](const std::string& codigo) {
            return fila == '5' ? CalculaAutol(codigo) : CalculaPropa(codigo);
        };
        double pesos = 0;
        if (c == 0)
            pesos = aporte(f->EdtProfe->Text());
        else if (c == 1)
            pesos = aporte(f->EdtOpera->Text());
        else
            for (const std::string& codigo : CodigosAdmon(f))
                pesos += aporte(codigo);
        Value = rtl::Variant(RedondearMiles(pesos));
        return;
    }
    const ui::TEdit* prot = nullptr;
    const char* tipo = "I";
    switch (fila) {
    case '1':
        prot = f->EdtSalI;
        break;
    case '2':
        prot = f->EdSueySal;
        break;
    case '3':
        prot = f->EdtPresS;
        break;
    case '4':
        prot = f->EdtSuelTmp;
        tipo = "F";
        break;
    case '9':
        prot = f->EdtVlrSena;
        tipo = "S";
        break;
    default: // 'A'
        prot = f->EdtOtroGto;
        tipo = "X";
        break;
    }
    const std::string areas = c == 0   ? Quoted(f->EdtProfe)
                              : c == 1 ? Quoted(f->EdtOpera)
                                       : ListaCargosAdmon();
    Value = rtl::Variant(RedondearMiles(CalcularCosto(Prototipo(prot), tipo, areas)));
}
