// The two-year comparison's variables, answered by the real data module over
// the real survey window: 2025 as the processed year, 2026 as the following
// one. Each name must give what its computation gives when called directly
// with the arguments that name stands for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "tests/survey/ventana_fixture.h"

using rtl::Variant;
using testing_support::VentanaTest;

namespace {

// 1: doctorate, director, 2025 only. 2: no level, research, in a research
// cost centre with role 4, both years. 3: technician "SENA", 2026 only.
const std::vector<std::string>& Filas() {
    // Built on the first call and then shared by reference. SetUp runs the same statements for
    // each test, so changing a row can change the figures of every test in this fixture.
    static const std::vector<std::string> rows = {
        "INSERT INTO bi_emple (cod_empr, cod_empl, nom_empl, pri_apel, sex_empl, nac_iona, "
        "for_acad, tit_obte) VALUES "
        "(1, 1, 'Ana', 'A', 'M', 'C', 'D', NULL), (1, 2, 'Bea', 'B', 'F', 'C', NULL, NULL), "
        "(1, 3, 'Ciro', 'C', 'M', 'C', 'T', 'TECNICO SENA')",
        "INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont, fec_ingr, fec_deja, "
        "COD_CARE, cod_ccos) VALUES "
        "(1, 1, '1', 'I', '2020-01-01', '2025-06-30', 'DIR01', 10), "
        "(1, 2, '1', 'I', '2020-01-01', '2026-12-31', 'PRO01', 510), "
        "(1, 3, '1', 'I', '2026-02-01', '2026-12-31', 'DIR01', 10)",
        "INSERT INTO bi_hvext (cod_empr, cod_empl, rmt_hvex) VALUES (1, 2, 1)",
        "INSERT INTO bi_proyl (cod_empr, rmt_hvex) VALUES (1, 1)",
        "INSERT INTO nm_decon (COD_EMPR, COD_EMPL, NRO_CONT, COD_VARI, VAL_VARI) VALUES "
        "(1, 2, '1', 'ROL4', '4')",
        "INSERT INTO fd_plcur (COD_EMPR, RMT_PARA, RMT_PLCU, FEC_INIC, FEC_FINA, COD_MODI) VALUES "
        "(1, 1, 1, '2026-05-01', '2026-05-02', 'MA'), (1, 1, 2, '2025-05-01', '2025-05-02', 'DO')",
        "INSERT INTO fd_dplin (COD_EMPR, RMT_PARA, RMT_PLCU, RMT_DPLI, TIP_ASIS, IDE_NTIF) VALUES "
        "(1, 1, 1, 1, 'E', 1), (1, 1, 1, 2, 'E', 2), (1, 1, 2, 1, 'E', 3)",
    };
    return rows;
}

class VariablesComparativoTest : public VentanaTest {
protected:
    // The rows go in before the base SetUp, while f and DtmNmRuvex are used only after it. Keep
    // that order when adding data or edits.
    void SetUp() override {
        db_.Exec(Filas());
        VentanaTest::SetUp();
        // These four dates are the windows that the computations receive. The year edits below are
        // separate and supply only the text of Anopro and AnoproC, so a test that moves a year has
        // to change both.
        f->gDtFechaIP = rtl::EncodeDate(2025, 1, 1);
        f->gDtFechaFP = rtl::EncodeDate(2025, 12, 31);
        f->gDtFecCompaI = rtl::EncodeDate(2026, 1, 1);
        f->gDtFecCompaF = rtl::EncodeDate(2026, 12, 31);
        f->EdtAnoP->SetText("2025");
        f->EdtAnoC->SetText("2026");
        f->EdtDirec->SetText("DIR01");
        f->EdtAdmon->SetText("ADM01");
        f->EdtMcdo->SetText("MCD01");
        f->EdtConta->SetText("CON01");
        f->EdtProfe->SetText("PRO01");
        f->EdtOpera->SetText("OPE01");
        // The two cost centres are typed in separate edits, but the direct calls further down pass
        // them as one list, "510,520". Bea's contract is in 510.
        f->EdtCosto1->SetText("510");
        f->EdtCosto2->SetText("520");
        f->EdtDoctor->SetText("DO");
        f->EdtMaster->SetText("MA");
        f->EdtEspec->SetText("ES");
        m = DtmNmRuvex;
    }
    Variant Pedir(const std::string& nombre) {
        // The handler takes v by reference and writes to it only when it knows the name, so this
        // text coming back means that the name was not answered.
        Variant v("sin valor");
        m->frxRptComparativoGetValue(nombre, v);
        return v;
    }
    TDtmNmRuvex* m = nullptr;
};

TEST_F(VariablesComparativoTest, YearsAreTheEditsTexts) {
    // The trailing blank shows that the year is passed on as text: a trimmed or numeric value
    // would lose it.
    f->EdtAnoC->SetText("2026 ");
    const Variant p = Pedir("Anopro"), c = Pedir("AnoproC");
    EXPECT_TRUE(p.IsText());
    EXPECT_EQ(p.ToString(), "2025");
    EXPECT_EQ(c.ToString(), "2026 ");
    EXPECT_EQ(Pedir("Usuario").ToString(), f->CodiUsua());
}

TEST_F(VariablesComparativoTest, NamesCallTheirComputationWithTheirArguments) {
    const rtl::TDateTime ai = f->gDtFechaIP, af = f->gDtFechaFP, ci = f->gDtFecCompaI,
                         cf = f->gDtFecCompaF;
    struct Caso {
        const char* nombre;
        // The lambdas capture the window dates by reference, which is sound because they run
        // inside this same test.
        std::function<double()> directo;
        // Both kinds are compared as doubles below, so the variant's type needs this flag: true
        // expects Integer, false expects Double.
        bool entero;
    };
    // Reading one row: in PerEducaT11c the T passes false, 11 passes "D" and the final c selects
    // the 2026 window, while a P in place of T passes true. The Cienti names also use the 2026
    // window, though they carry no c. In PerCapa the digit selects the DO, MA or ES edit.
    const Caso casos[] = {
        {"PerEducaT11", [&] { return m->PersonalOcupado(ai, af, "D", false); }, false},
        {"PerEducaT11c", [&] { return m->PersonalOcupado(ci, cf, "D", false); }, false},
        {"PerEducaP10c", [&] { return m->PersonalOcupado(ci, cf, "X", true); }, false},
        {"PerEducaT10", [&] { return m->PersonalOcupado(ai, af, "X", false); }, false},
        {"PerEducaT19c", [&] { return m->PersonalOcupadoSena(ci, cf, "X", false); }, false},
        {"PerEducaP16", [&] { return m->PersonalOcupadoSena(ai, af, "T", true); }, false},
        {"CientiH1", [&] { return m->PersonalPromedio(ci, cf, "DIR01", "510,520", "M", false); },
         true},
        {"CientiM5", [&] { return m->PersonalPromedio(ci, cf, "PRO01", "510,520", "F", false); },
         true},
        {"CientiM74", [&] { return m->PersonalPromedio(ci, cf, "4", "510,520", "F", true); }, true},
        {"CientiH71", [&] { return m->PersonalPromedio(ci, cf, "1", "510,520", "M", true); }, true},
        {"PerCapa1", [&] { return m->PersonalFinanciado(ai, af, "DO"); }, true},
        {"PerCapa2c", [&] { return m->PersonalFinanciado(ci, cf, "MA"); }, true},
        {"PerCapa3", [&] { return m->PersonalFinanciado(ai, af, "ES"); }, true},
    };
    for (const Caso& c : casos) {
        const Variant v = Pedir(c.nombre);
        EXPECT_EQ(v.Type(), c.entero ? rtl::VarType::Integer : rtl::VarType::Double) << c.nombre;
        EXPECT_DOUBLE_EQ(v.ToDouble(), c.directo()) << c.nombre;
    }
    // The fixture makes the windows differ, so a swapped window would show.
    EXPECT_DOUBLE_EQ(Pedir("PerEducaT11").ToDouble(), 1);
    // Ana is the only employee with "D", and her contract ended on 2025-06-30, so the 2026 window
    // finds nobody.
    EXPECT_DOUBLE_EQ(Pedir("PerEducaT11c").ToDouble(), 0);
    // The MA course of May 2026 has two fd_dplin lines, hence 2. The only course in 2025 has the
    // code DO, so the same variable without the c gives 0.
    EXPECT_DOUBLE_EQ(Pedir("PerCapa2c").ToDouble(), 2);
    EXPECT_DOUBLE_EQ(Pedir("PerCapa2").ToDouble(), 0);
}

TEST_F(VariablesComparativoTest, OtherNamesLeaveTheValueAsGiven) {
    // Near misses: wrong case, a number or letter outside the accepted set, and one character too
    // many. SalaAdmon1 is a name that the monthly sample's handler answers, and it must stay
    // unknown here.
    for (const char* nombre : {"", "anopro", "PerEducaT1", "PerEducaT21", "PerEducaX11",
                               "PerEducaT11C", "PerEducaT11cc", "PerEducaT1a", "CientiH7",
                               "CientiH75", "CientiF1", "PerCapa4", "PerCapa1C", "SalaAdmon1"}) {
        // Taken before the call, so that the second check shows an unknown name is turned away
        // without any request being made.
        const uint64_t antes = Peticiones();
        EXPECT_EQ(Pedir(nombre).ToString(), "sin valor") << nombre;
        EXPECT_EQ(Peticiones(), antes) << nombre;
    }
}

} // namespace
