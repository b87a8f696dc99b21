// The monthly sample's variables, answered by the real data module over the
// real survey window on a small payroll of company 1 (March 2025). Every
// computed figure has its own value, so a variable that asked with another
// contract type or area list would show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "tests/survey/ventana_fixture.h"

using rtl::Variant;
using testing_support::VentanaTest;

namespace {

const std::vector<std::string>& Nomina() {
    static const std::vector<std::string> rows = {
        // Administration (ADM) and production (PRO), one contract per type;
        // the apprentices contribute as type 19.
        "INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont, fec_ingr, fec_deja, "
        "COD_CARE, pen_tipo) VALUES "
        "(1, 1, '1', 'I', '2020-01-01', NULL, 'ADM', 1), "
        "(1, 2, '2', 'F', '2020-01-01', NULL, 'ADM', 1), "
        "(1, 3, '3', 'S', '2020-01-01', NULL, 'ADM', 19), "
        "(1, 4, '4', 'I', '2020-01-01', NULL, 'PRO', 1), "
        "(1, 5, '5', 'F', '2020-01-01', NULL, 'PRO', 1), "
        "(1, 6, '6', 'S', '2020-01-01', NULL, 'PRO', 19)",
        "INSERT INTO nm_autol (cod_empr, cod_empl, nro_cont, fec_proc, tip_plan, dia_arps, "
        "csa_patr, cop_patr, car_patr) VALUES "
        "(1, 1, '1', '2025-03-31', 'N', 30, 0, 0, 0), (1, 2, '2', '2025-03-31', 'N', 15, 0, 0, 0), "
        "(1, 3, '3', '2025-03-31', 'N', 6, 0, 0, 0), (1, 4, '4', '2025-03-31', 'N', 90, 0, 0, 0), "
        "(1, 5, '5', '2025-03-31', 'N', 3, 0, 0, 0), (1, 6, '6', '2025-03-31', 'N', 9, 0, 0, 0)",
        "INSERT INTO nm_proto (cod_empr, cod_prot, cod_conc) VALUES (1, 5, 501), (1, 7, 701), "
        "(1, 8, 801)",
        "INSERT INTO nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum, val_acum, "
        "can_acum, num_dias) VALUES "
        "(1, 1, '1', 501, '2025-03-15', 1234567.89, NULL, NULL), "
        "(1, 2, '2', 501, '2025-03-15', 2500, NULL, NULL), "
        "(1, 3, '3', 501, '2025-03-15', 3500, NULL, NULL), "
        "(1, 4, '4', 501, '2025-03-15', 7000, NULL, NULL), "
        "(1, 5, '5', 501, '2025-03-15', 9000, NULL, NULL), "
        "(1, 6, '6', 501, '2025-03-15', 11000, NULL, NULL), "
        // Hours: production only, the administration's line stays out.
        "(1, 4, '4', 701, '2025-03-31', 0, NULL, 10), "
        "(1, 1, '1', 701, '2025-03-31', 0, NULL, 100), "
        "(1, 5, '5', 801, '2025-03-31', 0, 4.5, NULL), "
        "(1, 1, '1', 801, '2025-03-31', 0, 1000, NULL)",
    };
    return rows;
}

class VariablesMuestraTest : public VentanaTest {
protected:
    // The payroll is inserted before the base SetUp, and the window f is filled only after it.
    void SetUp() override {
        db_.Exec(Nomina());
        VentanaTest::SetUp();
        // Persons, salaries and hours are all asked for this window. The nm_autol lines fall on
        // its last day, so an end date one day earlier would leave them out.
        f->gDtFecProcI = rtl::EncodeDate(2025, 3, 1);
        f->gDtFecProcF = rtl::EncodeDate(2025, 3, 31);
        // Only ADM and PRO occur in the contracts above. The other four codes match no row and add
        // nothing to either area.
        f->EdtAdmon->SetText("ADM");
        f->EdtConta->SetText("CON");
        f->EdtDirec->SetText("DIR");
        f->EdtMcdo->SetText("MCD");
        f->EdtProfe->SetText("PRO");
        f->EdtOpera->SetText("OPE");
        // These are prototype codes, not concepts. nm_proto maps 5 to concept 501, 7 to 701 and 8
        // to 801, and the nm_acumu rows carry those concepts.
        f->EdtSalI->SetText("5");
        f->EdtHrOrdi->SetText("7");
        f->EdtHrExtra->SetText("8");
        m = DtmNmRuvex;
    }
    Variant Pedir(const std::string& nombre) {
        // This text survives when the handler does not know the name, which is how the tests tell
        // "not answered" from a zero.
        Variant v("sin valor");
        m->frxRptPersonalGetValue(nombre, v);
        return v;
    }
    TDtmNmRuvex* m = nullptr;
};

TEST_F(VariablesMuestraTest, EachVariableUsesItsOwnTypeAndList) {
    struct Caso {
        const char* nombre;
        double esperado;
    };
    // Salaries are rounded to thousands: 1234567.89 gives 1235, 2500 gives 2 and 3500 gives 4.
    // HORAOR turns the 10 days of employee 4 into 80 hours, eight a day, while HORAEX takes the
    // quantity 4.5 as it is. The administration's 100 days and 1000 hours would show at once if
    // they were counted.
    const Caso casos[] = {
        {"PerAdmon1", 1.0},   {"PerAdmon2", 0.5},  {"PerAdmon4", 0.2},
        {"PerProduc1", 3.0},  {"PerProduc2", 0.1}, {"PerProduc4", 0.3},
        {"SalaAdmon1", 1235}, {"SalaAdmon2", 2},   {"SalaAdmon4", 4}, // ties to even
        {"SalaProduc1", 7},   {"SalaProduc2", 9},  {"SalaProduc4", 11},
        {"HORAOR", 80},       {"HORAEX", 4.5},
    };
    for (const Caso& c : casos) {
        const Variant v = Pedir(c.nombre);
        EXPECT_DOUBLE_EQ(v.ToDouble(), c.esperado) << c.nombre;
        // rfind with position 0 is a prefix test. The Sala names give whole thousands as Int64;
        // persons and hours keep their fractions as Double.
        const bool miles = std::string(c.nombre).rfind("Sala", 0) == 0;
        EXPECT_EQ(v.Type(), miles ? rtl::VarType::Int64 : rtl::VarType::Double) << c.nombre;
    }
}

TEST_F(VariablesMuestraTest, UserAndPeriod) {
    EXPECT_EQ(Pedir("Usuario").ToString(), f->CodiUsua());
    const Variant ini = Pedir("FechaIni"), fin = Pedir("FechaFin");
    // The type is checked as well because a date sent as text or as a plain number would be a
    // different variant.
    EXPECT_EQ(ini.Type(), rtl::VarType::Date);
    EXPECT_DOUBLE_EQ(ini.ToDateTime(), rtl::EncodeDate(2025, 3, 1));
    EXPECT_DOUBLE_EQ(fin.ToDateTime(), rtl::EncodeDate(2025, 3, 31));
}

TEST_F(VariablesMuestraTest, OtherNamesLeaveTheValueAsGiven) {
    // Names match exactly: another case, a trailing blank or an unused digit is not accepted.
    // Anopro and CientiH1 are answered by the comparison's handler and must stay unknown to this
    // one.
    for (const char* nombre : {"", "peradmon1", "SALAADMON1", "horaor", "PerAdmon5", "Anopro",
                               "PerAdmon1 ", "CientiH1"}) {
        const uint64_t antes = Peticiones();
        const Variant v = Pedir(nombre);
        EXPECT_EQ(v.ToString(), "sin valor") << nombre;
        EXPECT_EQ(Peticiones(), antes) << nombre;
    }
}

// The names ending in 3 have no contract type behind them; their values come from four cells of
// the window. Each cell gets a different number, so two crossed cells would be noticed.
TEST_F(VariablesMuestraTest, TypedCellsAreReadAsTyped) {
    for (const char* nombre : {"PerAdmon3", "PerProduc3", "SalaAdmon3", "SalaProduc3"})
        EXPECT_DOUBLE_EQ(Pedir(nombre).ToDouble(), 0) << nombre; // the cells start as "0"
    f->EdtAdmonP->SetText("3");
    f->EdtProduP->SetText("12");
    f->EdtAdmonVl->SetText("4500");
    f->EdtProduVl->SetText("1234567");
    EXPECT_DOUBLE_EQ(Pedir("PerAdmon3").ToDouble(), 3);
    EXPECT_DOUBLE_EQ(Pedir("PerProduc3").ToDouble(), 12);
    // Already thousands of pesos: no division.
    EXPECT_DOUBLE_EQ(Pedir("SalaAdmon3").ToDouble(), 4500);
    EXPECT_DOUBLE_EQ(Pedir("SalaProduc3").ToDouble(), 1234567);
}

TEST_F(VariablesMuestraTest, AnEmptiedTypedCellOrPrototypeRaises) {
    // An emptied cell is not taken as 0. The conversion error leaves the handler and reaches the
    // caller through Pedir.
    f->EdtProduVl->SetText("");
    EXPECT_THROW(Pedir("SalaProduc3"), rtl::EConvertError);
    // The prototype code has to convert as a whole: "5a" raises instead of being cut to 5, which
    // would quietly give the usual salary.
    f->EdtSalI->SetText("5a");
    EXPECT_THROW(Pedir("SalaAdmon1"), rtl::EConvertError);
}

TEST_F(VariablesMuestraTest, AMonthWithoutSocialSecurityLinesHasNoPersons) {
    // The contracts have no leaving date and are still open in April, but all nm_autol lines are
    // from March. The zeros therefore come from the missing lines, and an empty sum has to read as
    // 0.
    f->gDtFecProcI = rtl::EncodeDate(2025, 4, 1);
    f->gDtFecProcF = rtl::EncodeDate(2025, 4, 30);
    for (const char* nombre :
         {"PerAdmon1", "PerAdmon2", "PerAdmon4", "PerProduc1", "PerProduc2", "PerProduc4"})
        EXPECT_DOUBLE_EQ(Pedir(nombre).ToDouble(), 0) << nombre;
}

TEST_F(VariablesMuestraTest, EveryRequestQueriesAnew) {
    for (int vez = 0; vez < 2; ++vez) {
        // The second pass would add no request if the first answer were kept. Each call costs
        // exactly one, so a change in the data or the edits shows up in the next request.
        const uint64_t antes = Peticiones();
        Pedir("SalaAdmon1");
        EXPECT_EQ(Peticiones(), antes + 1);
    }
}

} // namespace
