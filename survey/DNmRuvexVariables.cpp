// The variable callbacks of the monthly sample and of the two-year
// comparison: each request reads the survey window as it stands and runs its
// computation anew, so a figure asked twice (once more inside a total) costs
// a second query. Nothing is caught: a bad prototype, an emptied typed cell
// or a server error ends the report run.
#include <cstdint>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/controls.h"
#include "survey/DNmRuvex.h"
#include "survey/DNmRuvexSql.h"
#include "survey/UNmRuvex.h"

using rtl::Variant;

namespace {

// Both callbacks call this before looking at the name, so even a variable that needs no input
// stops the run when no window exists.
TFrmNmRuvex& Ventana() {
    if (!FrmNmRuvex) throw rtl::EDatabaseError("DtmNmRuvex: the survey window is not created");
    return *FrmNmRuvex;
}

// A prototype selector holds a payroll-concept group code: strict integer.
int16_t Prototipo(const ui::TEdit* edit) {
    return survey_sql::Prototipo(edit->Text());
}

// Typed cells are digits only and start as "0"; an emptied one does not
// convert and stops the run rather than print a silent zero.
double Celda(const ui::TEdit* edit) {
    return rtl::StrToFloat(edit->Text());
}

// One education row: the digit that selects it in the variable name, which of the two counting
// methods serves it, and the code passed to that method.
struct Educacion {
    char digito;
    bool sena;
    const char* foracad;
};

// Rows 9 and 0 share the code X and differ only in the flag: 9 goes to PersonalOcupadoSena, 0 to
// PersonalOcupado.
constexpr Educacion kEducacion[] = {
    {'1', false, "D"}, {'2', false, "M"}, {'3', false, "O"}, {'4', false, "R"}, {'5', true, "G"},
    {'6', true, "T"},  {'7', false, "B"}, {'8', false, "S"}, {'9', true, "X"},  {'0', false, "X"},
};

} // namespace

// Matches whole names. In the Per and Sala groups the endings 1, 2 and 4 are computed with the
// types I, F and S, while 3 is typed in the window. An unknown name leaves Value as it came.
void TDtmNmRuvex::frxRptPersonalGetValue(const std::string& VarName, rtl::Variant& Value) {
    TFrmNmRuvex& f = Ventana();
    const auto personas = [&](const std::string& lista, const char* tipo) {
        Value = Variant(CalculapersonalProme(lista, tipo));
    };
    // Computed salaries pass through RedondearMiles; the typed ones do not. The prototype is
    // converted at each request, so a bad code throws only when a salary is asked for.
    const auto salario = [&](const char* tipo, const std::string& lista) {
        Value = Variant(RedondearMiles(CalculaSalario(Prototipo(f.EdtSalI), tipo, lista)));
    };
    if (VarName == "Usuario")
        Value = Variant(f.CodiUsua());
    else if (VarName == "FechaIni")
        Value = Variant::FromDate(f.gDtFecProcI);
    else if (VarName == "FechaFin")
        Value = Variant::FromDate(f.gDtFecProcF);
    else if (VarName == "PerAdmon1")
        personas(ListaCargosAdmon(), "I");
    else if (VarName == "PerAdmon2")
        personas(ListaCargosAdmon(), "F");
    else if (VarName == "PerAdmon3")
        Value = Variant(Celda(f.EdtAdmonP));
    else if (VarName == "PerAdmon4")
        personas(ListaCargosAdmon(), "S");
    else if (VarName == "PerProduc1")
        personas(ListaCargosProduccion(), "I");
    else if (VarName == "PerProduc2")
        personas(ListaCargosProduccion(), "F");
    else if (VarName == "PerProduc3")
        Value = Variant(Celda(f.EdtProduP));
    else if (VarName == "PerProduc4")
        personas(ListaCargosProduccion(), "S");
    else if (VarName == "SalaAdmon1")
        salario("I", ListaCargosAdmon());
    else if (VarName == "SalaAdmon2")
        salario("F", ListaCargosAdmon());
    // Agency staff wages are typed already in thousands of pesos.
    else if (VarName == "SalaAdmon3")
        Value = Variant(Celda(f.EdtAdmonVl));
    else if (VarName == "SalaAdmon4")
        salario("S", ListaCargosAdmon());
    else if (VarName == "SalaProduc1")
        salario("I", ListaCargosProduccion());
    else if (VarName == "SalaProduc2")
        salario("F", ListaCargosProduccion());
    else if (VarName == "SalaProduc3")
        Value = Variant(Celda(f.EdtProduVl));
    else if (VarName == "SalaProduc4")
        salario("S", ListaCargosProduccion());
    else if (VarName == "HORAOR")
        Value = Variant(CalculaHoras(Prototipo(f.EdtHrOrdi), ListaCargosProduccion(), "O"));
    else if (VarName == "HORAEX")
        Value = Variant(CalculaHoras(Prototipo(f.EdtHrExtra), ListaCargosProduccion(), "E"));
}

// Tries the fixed names, then the PerEduca, Cienti and PerCapa families, and returns at the first
// match. An unknown name leaves Value untouched.
void TDtmNmRuvex::frxRptComparativoGetValue(const std::string& VarName, rtl::Variant& Value) {
    TFrmNmRuvex& f = Ventana();
    if (VarName == "Usuario") {
        Value = Variant(f.CodiUsua());
        return;
    }
    if (VarName == "Anopro") {
        Value = Variant(f.EdtAnoP->Text());
        return;
    }
    if (VarName == "AnoproC") {
        Value = Variant(f.EdtAnoC->Text());
        return;
    }

    // "PerEduca" + T|P + "1" + row digit + optional "c".
    const std::string educa = "PerEduca";
    // The prefix has 8 characters, so a valid name has 11, or 12 with the final c; the lower bound
    // also keeps the reads at positions 8 to 10 inside the string. PerEducaT15c selects row 5,
    // whose flag is set: PersonalOcupadoSena runs on the comparison window with code G and validar
    // false.
    if (VarName.size() >= educa.size() + 3 && VarName.size() <= educa.size() + 4 &&
        VarName.compare(0, educa.size(), educa) == 0) {
        const char quien = VarName[educa.size()];
        const bool comparativa = VarName.size() == educa.size() + 4;
        if ((quien == 'T' || quien == 'P') && VarName[educa.size() + 1] == '1' &&
            (!comparativa || VarName.back() == 'c')) {
            for (const Educacion& e : kEducacion) {
                if (VarName[educa.size() + 2] != e.digito) continue;
                const rtl::TDateTime ini = comparativa ? f.gDtFecCompaI : f.gDtFechaIP;
                const rtl::TDateTime fin = comparativa ? f.gDtFecCompaF : f.gDtFechaFP;
                const bool validar = quien == 'P';
                Value = Variant(e.sena ? PersonalOcupadoSena(ini, fin, e.foracad, validar)
                                       : PersonalOcupado(ini, fin, e.foracad, validar));
                return;
            }
        }
        return;
    }

    // Areas outside the research cost centres, then the research roles inside them.
    struct Cienti {
        const char* sufijo;
        ui::TEdit* area;
        const char* rol;
    };
    // Each row sets exactly one of area and rol. With an area, the code is read from its edit;
    // with a null area, the fixed role is sent and the last argument of PersonalPromedio becomes
    // true.
    const Cienti cienti[] = {
        {"1", f.EdtDirec, nullptr}, {"2", f.EdtAdmon, nullptr}, {"3", f.EdtMcdo, nullptr},
        {"4", f.EdtConta, nullptr}, {"5", f.EdtProfe, nullptr}, {"6", f.EdtOpera, nullptr},
        {"71", nullptr, "1"},       {"72", nullptr, "2"},       {"73", nullptr, "3"},
        {"74", nullptr, "4"},
    };
    for (const Cienti& c : cienti) {
        // The letter in the name is not the sex code: H asks for M, and M asks for F. CientiM72
        // therefore requests sex F and role 2, with the last argument true.
        const char* sexo = nullptr;
        if (VarName == std::string("CientiH") + c.sufijo)
            sexo = "M";
        else if (VarName == std::string("CientiM") + c.sufijo)
            sexo = "F";
        if (!sexo) continue;
        const std::string codccos = f.EdtCosto1->Text() + "," + f.EdtCosto2->Text();
        const std::string codcare = c.area ? c.area->Text() : std::string(c.rol);
        // This family has no c form: it reads the comparison window only.
        Value = Variant(PersonalPromedio(f.gDtFecCompaI, f.gDtFecCompaF, codcare, codccos, sexo,
                                         c.area == nullptr));
        return;
    }

    const ui::TEdit* const modalidades[] = {f.EdtDoctor, f.EdtMaster, f.EdtEspec};
    // Endings 1 to 3 follow the array order: PerCapa2 reads EdtMaster over gDtFechaIP to
    // gDtFechaFP, and PerCapa2c over the comparison window. The continue keeps the return below
    // for names that matched.
    for (int i = 0; i < 3; ++i) {
        const std::string nombre = "PerCapa" + std::to_string(i + 1);
        if (VarName == nombre)
            Value = Variant(PersonalFinanciado(f.gDtFechaIP, f.gDtFechaFP, modalidades[i]->Text()));
        else if (VarName == nombre + "c")
            Value =
                Variant(PersonalFinanciado(f.gDtFecCompaI, f.gDtFecCompaF, modalidades[i]->Text()));
        else
            continue;
        return;
    }
}
