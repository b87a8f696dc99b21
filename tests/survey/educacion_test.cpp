// The comparison report's education, research and training figures, on the
// real survey window and data module, each on every configured backend.
#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/ui/messages.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"
#include "tests/support/backend_suite.h"
#include "tests/support/schema_backends.h"
#include "tests/support/schemadb.h"
#include "tests/survey/ventana_fixture.h"

using rtl::Variant;

namespace {

// The expected statements are compared character by character in StatementsAsSent, so the runs of
// spaces count. Each constant stops where the company number is appended. This one serves a level
// without research and counts contract rows, so an employee with two matching contracts counts
// twice.
const std::string kOcupadoA =
    " select COUNT(c.cod_empl) as cod_empl from nm_contr c, bi_emple b   where b.cod_empr = "
    "c.cod_empr and b.cod_empl = c.cod_empl     and (c.tip_cont = 'I' or c.tip_cont = 'F' or "
    "c.tip_cont = 'S')    and c.cod_empr  = ";
// A level with research. The join to bi_hvext and the subselect on BI_PROYL keep only employees
// whose record is also a project record, and distinct lists each employee once however many
// contracts match.
const std::string kOcupadoB =
    " select distinct c.cod_empl from nm_contr c, bi_emple b, bi_hvext h  where b.cod_empr = "
    "c.cod_empr and b.cod_empl = c.cod_empl     and h.cod_empr = b.cod_empr and h.cod_empl = "
    "b.cod_empl    and h.cod_empr = c.cod_empr and h.cod_empl = c.cod_empl     and h.rmt_hvex in "
    "(select rmt_hvex from BI_PROYL where cod_empr = h.cod_empr and rmt_hvex = h.rmt_hvex)     and "
    "(c.tip_cont = 'I' or c.tip_cont = 'F' or c.tip_cont = 'S')    and c.cod_empr  = ";
// Level "X" without research: distinct employees, with no join to bi_hvext. The missing level
// itself is tested in the part appended later.
const std::string kOcupadoC =
    " select distinct c.cod_empl from nm_contr c, bi_emple b   where b.cod_empr = c.cod_empr and "
    "b.cod_empl = c.cod_empl     and (c.tip_cont = 'I' or c.tip_cont = 'F' or c.tip_cont = 'S')    "
    "and c.cod_empr  = ";
// Level "X" with research. It differs from kOcupadoB by a single space, before the second "and
// h.cod_empr", so the two constants cannot be merged.
const std::string kOcupadoD =
    " select distinct c.cod_empl from nm_contr c, bi_emple b, bi_hvext h  where b.cod_empr = "
    "c.cod_empr and b.cod_empl = c.cod_empl     and h.cod_empr = b.cod_empr and h.cod_empl = "
    "b.cod_empl     and h.cod_empr = c.cod_empr and h.cod_empl = c.cod_empl     and h.rmt_hvex in "
    "(select rmt_hvex from BI_PROYL where cod_empr = h.cod_empr and rmt_hvex = h.rmt_hvex)     and "
    "(c.tip_cont = 'I' or c.tip_cont = 'F' or c.tip_cont = 'S')    and c.cod_empr  = ";
// Titles without SENA, whatever their case, because the column is upper-cased first. A NULL title
// satisfies neither "like" nor "not like" in SQL, so such an employee falls out of both halves of
// the split.
const std::string kSenaA =
    " select distinct c.cod_empl from nm_contr c, bi_emple b   where b.cod_empr = c.cod_empr and "
    "b.cod_empl = c.cod_empl     and UPPER(b.tit_obte) not like '%SENA%'     and (c.tip_cont = 'I' "
    "or c.tip_cont = 'F' or c.tip_cont = 'S')    and c.cod_empr  = ";
// The same title rule as kSenaA, limited to employees with a project record.
const std::string kSenaB =
    " select distinct c.cod_empl from nm_contr c, bi_emple b, bi_hvext h  where b.cod_empr = "
    "c.cod_empr and b.cod_empl = c.cod_empl     and h.cod_empr = b.cod_empr and h.cod_empl = "
    "b.cod_empl     and h.cod_empr = c.cod_empr and h.cod_empl = c.cod_empl     and "
    "UPPER(b.tit_obte) not like '%SENA%'     and h.rmt_hvex in (select rmt_hvex from BI_PROYL "
    "where cod_empr = h.cod_empr and rmt_hvex = h.rmt_hvex)     and (c.tip_cont = 'I' or "
    "c.tip_cont = 'F' or c.tip_cont = 'S')    and c.cod_empr  = ";
// The other half of the split, used for "X": titles that do contain SENA. The appended part then
// limits it to levels T and G.
const std::string kSenaC =
    " select distinct c.cod_empl from nm_contr c, bi_emple b   where b.cod_empr = c.cod_empr and "
    "b.cod_empl = c.cod_empl     and UPPER(b.tit_obte) like '%SENA%'     and (c.tip_cont = 'I' or "
    "c.tip_cont = 'F' or c.tip_cont = 'S')    and c.cod_empr  = ";
// Titles with SENA among employees with a project record.
const std::string kSenaD =
    " select distinct c.cod_empl from nm_contr c, bi_emple b, bi_hvext h  where b.cod_empr = "
    "c.cod_empr and b.cod_empl = c.cod_empl     and h.cod_empr = b.cod_empr and h.cod_empl = "
    "b.cod_empl     and h.cod_empr = c.cod_empr and h.cod_empl = c.cod_empl     and "
    "UPPER(b.tit_obte) like '%SENA%'     and h.rmt_hvex in (select rmt_hvex from BI_PROYL where "
    "cod_empr = h.cod_empr and rmt_hvex = h.rmt_hvex)     and (c.tip_cont = 'I' or c.tip_cont = "
    "'F' or c.tip_cont = 'S')    and c.cod_empr  = ";
// Gives one row per sex with its number of contracts. There is no condition on tip_cont here, so a
// type "A" contract counts too. No space follows the last "=", and the company digit comes
// straight after it.
const std::string kPromedioArea =
    " select b.sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, bi_emple b  where "
    "c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl    and c.cod_empr =";
// The join to NM_DECON yields one row per role variable of a contract, so a contract carrying the
// same role value in two variables is counted twice.
const std::string kPromedioRol =
    " select b.sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, bi_emple b, NM_DECON d  "
    "where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl    and d.COD_EMPR = c.cod_empr and "
    "d.COD_EMPR = b.cod_empr   and d.COD_EMPL = c.cod_empl and d.COD_EMPL = b.cod_empl    and "
    "d.NRO_CONT = c.nro_cont    and c.cod_empr =";

// Employees of company 1; the window is the year 2025. Each employee shows
// one rule:
//  101 university, research, two contracts of the area ADM01 in the window
//  102 university, one contract of type "A" (no head-count type), area ADM01
//  103..105 university: leaves before the window, leaves after it, enters after it
//  106 no level, two contracts in research cost centre 510 with role variables
//  107 no level, research
//  108 technologist whose title names "sena" in lower case
//  109 technologist with another title
//  110 technician without title
//  111 technician "TECNICO SENA", research
//  201 company 2, university, in the window: never counted for company 1
const std::vector<std::string>& Filas() {
    // Built on first use and shared by reference; each fixture loads the rows into its own
    // database. Employee 105 has a leave date before the entry date on purpose: the leave date
    // falls in the window, so only the condition on the entry date can exclude the contract.
    static const std::vector<std::string> rows = {
        "INSERT INTO bi_emple (cod_empr, cod_empl, nom_empl, pri_apel, sex_empl, nac_iona, "
        "for_acad, tit_obte) VALUES "
        "(1, 101, 'Ana', 'A', 'M', 'C', 'R', 'Ingeniero'), "
        "(1, 102, 'Bea', 'B', 'F', 'C', 'R', 'Ingeniera'), "
        "(1, 103, 'Ciro', 'C', 'M', 'C', 'R', 'Ingeniero'), "
        "(1, 104, 'Dario', 'D', 'M', 'C', 'R', 'Ingeniero'), "
        "(1, 105, 'Elias', 'E', 'M', 'C', 'R', 'Ingeniero'), "
        "(1, 106, 'Fanny', 'F', 'F', 'C', NULL, NULL), "
        "(1, 107, 'Gil', 'G', 'M', 'C', NULL, NULL), "
        "(1, 108, 'Hugo', 'H', 'M', 'C', 'G', 'Tecnologo sena'), "
        "(1, 109, 'Ines', 'I', 'F', 'C', 'G', 'Tecnologa industrial'), "
        "(1, 110, 'Juan', 'J', 'M', 'C', 'T', NULL), "
        "(1, 111, 'Kim', 'K', 'F', 'C', 'T', 'TECNICO SENA'), "
        "(2, 201, 'Otra', 'O', 'M', 'C', 'R', 'Ingeniero')",
        "INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont, fec_ingr, fec_deja, "
        "COD_CARE, cod_ccos) VALUES "
        "(1, 101, '1', 'I', '2020-01-01', '2025-03-31', 'ADM01', 10), "
        "(1, 101, '2', 'F', '2025-04-01', '2025-12-31', 'ADM01', 10), "
        "(1, 102, '1', 'A', '2025-01-01', '2025-01-01', 'ADM01', 10), "
        "(1, 103, '1', 'I', '2020-01-01', '2024-12-31', 'ADM01', 10), "
        "(1, 104, '1', 'I', '2020-01-01', '2026-01-01', 'ADM01', 10), "
        "(1, 105, '1', 'I', '2026-01-02', '2025-06-30', 'ADM01', 10), "
        "(1, 106, '1', 'S', '2024-01-01', '2025-02-28', 'PRO01', 510), "
        "(1, 106, '2', 'I', '2025-03-01', '2025-12-31', 'PRO01', 520), "
        "(1, 107, '1', 'I', '2024-01-01', '2025-12-31', 'PRO01', 10), "
        "(1, 108, '1', 'I', '2024-01-01', '2025-12-31', 'PRO01', 10), "
        "(1, 109, '1', 'I', '2024-01-01', '2025-12-31', 'PRO01', 10), "
        "(1, 110, '1', 'I', '2024-01-01', '2025-12-31', 'PRO01', 10), "
        "(1, 111, '1', 'I', '2024-01-01', '2025-12-31', 'PRO01', 10), "
        "(2, 201, '1', 'I', '2024-01-01', '2025-12-31', 'ADM01', 10)",
        "INSERT INTO bi_hvext (cod_empr, cod_empl, rmt_hvex) VALUES "
        "(1, 101, 1), (1, 107, 2), (1, 111, 3), (1, 109, 4), (2, 201, 1)",
        // Record 4 (employee 109) is no project record.
        "INSERT INTO bi_proyl (cod_empr, rmt_hvex) VALUES (1, 1), (1, 2), (1, 3), (2, 1)",
        // Contract 1 of 106 carries role 1 twice and role 2 once; contract 2 role 1 once.
        "INSERT INTO nm_decon (COD_EMPR, COD_EMPL, NRO_CONT, COD_VARI, VAL_VARI) VALUES "
        "(1, 106, '1', 'ROL1', '1'), (1, 106, '1', 'ROL2', '1'), (1, 106, '1', 'ROL3', '2'), "
        "(1, 106, '2', 'ROL1', '1'), (1, 101, '2', 'ROL1', '1')",
        "INSERT INTO fd_plcur (COD_EMPR, RMT_PARA, RMT_PLCU, FEC_INIC, FEC_FINA, COD_MODI) VALUES "
        "(1, 1, 1, '2025-02-01', '2025-03-01', 'DO'), "
        "(1, 1, 2, '2025-11-01', '2026-01-15', 'DO'), "
        "(1, 1, 3, '2024-12-01', '2025-01-15', 'DO'), "
        "(1, 1, 4, '2025-05-01', '2025-05-02', 'MA'), "
        "(1, 1, 5, '2025-06-01', '2025-12-31', 'DO'), "
        "(2, 1, 1, '2025-02-01', '2025-03-01', 'DO')",
        "INSERT INTO fd_dplin (COD_EMPR, RMT_PARA, RMT_PLCU, RMT_DPLI, TIP_ASIS, IDE_NTIF) VALUES "
        "(1, 1, 1, 1, 'E', 1), (1, 1, 1, 2, 'E', 2), (1, 1, 1, 3, 'I', 3), "
        "(1, 1, 1, 4, 'E', NULL), (1, 1, 2, 1, 'E', 4), (1, 1, 3, 1, 'E', 5), "
        "(1, 1, 4, 1, 'E', 6), (1, 1, 5, 1, 'E', 1), (2, 1, 1, 1, 'E', 9)",
        "INSERT INTO bi_dmoda (COD_EMPR, TIP_EDUC, COD_MODI, COD_PROF, NOM_PROF) VALUES "
        "(1, 'F', 'PR', 'ING01', 'Ingenieria'), (1, 'N', 'PR', 'MED01', 'Medicina'), "
        "(2, 'F', 'PR', 'MED01', 'Medicina de otra empresa')",
        "INSERT INTO bi_edfor (cod_empr, cod_empl, rmt_edfo, mod_acad, COD_PROF) VALUES "
        "(1, 101, 1, 'PR', 'ING01'), (1, 106, 1, 'PR', 'ING01'), (1, 107, 1, 'PR', 'MED01'), "
        "(1, 108, 1, NULL, 'ING01')",
    };
    return rows;
}

// The survey window and data module as the module creates them, with company
// 1 chosen; their connection then reaches the backend under test.
class EducacionTest : public ::testing::TestWithParam<std::string> {
protected:
    // Two databases are needed: ventanaDb_ feeds the session and window while they start, and db_
    // holds the employees on the backend under test, which SetUp connects afterwards.
    EducacionTest()
        : ventanaDb_(testing_support::FilasVentana()),
          db_(testing_support::MakeSchemaTestDatabase(GetParam(), Filas())), mensajes_(ui::mrOk) {}

    // Session globals and format settings are reset before the session starts, so nothing left by
    // an earlier test shapes it. The window is created and shown against ventanaDb_, and only then
    // is its connection given the other server.
    void SetUp() override {
        using namespace tarvelproc;
        ResetSessionGlobals();
        rtl::ResetFormatSettings();
        testing_support::SesionDePrueba(ventanaDb_.path());
        f = testing_support::CrearModuloEncuesta();
        f->show();
        QApplication::processEvents();
        // The expected figures are those of company 1. If this fails, gtest skips the test body
        // but still runs TearDown.
        ASSERT_EQ(f->gStCodEmpr, "1");
        servidor_ = std::make_shared<appserver::AppServer>(db_->OpenReadOnly());
        f->DCOMCnction.SetServer(servidor_);
        // The module pointer is the global one, set by the time the survey module has been
        // created. The fixture owns neither f nor m.
        m = DtmNmRuvex;
    }

    // Releases the window and data module while the server and databases still exist, since the
    // fixture's members are destroyed only after TearDown. The format reset also undoes the short
    // date format set by StatementsAsSent.
    void TearDown() override {
        testing_support::LiberarModuloEncuesta();
        tarvelproc::ResetSessionGlobals();
        rtl::ResetFormatSettings();
    }

    // A running total, so tests read it before and after a call and compare the difference.
    uint64_t Peticiones() { return servidor_->RequestCount(); }
    // Text of the latest statement placed in QryGeneral. PersonalFinanciado works on QryFdPlcur
    // instead and does not show here.
    const std::string& Sentencia() const { return f->QryGeneral.CommandText(); }

    static rtl::TDateTime D(int y, int mo, int d) { return rtl::EncodeDate(y, mo, d); }
    // Both ends belong to the window: the second contract of 101 leaves on 2025-12-31 and is
    // counted.
    const rtl::TDateTime ini_ = D(2025, 1, 1), fin_ = D(2025, 12, 31);

    testing_support::SchemaDb ventanaDb_;
    std::unique_ptr<testing_support::TestDatabase> db_;
    std::shared_ptr<appserver::AppServer> servidor_;
    ui::MessageRecorder mensajes_;
    TFrmNmRuvex* f = nullptr;
    TDtmNmRuvex* m = nullptr;
};

// A level without research takes the COUNT of contract rows; the other three combinations list
// distinct employees. So "R" gives 2 for the two contracts of 101, while "X" gives 2 for employees
// 106 and 107, although 106 alone has two contracts.
TEST_P(EducacionTest, PersonalOcupadoContractRowsForALevelDistinctEmployeesOtherwise) {
    struct Caso {
        const char* nivel;
        bool investigacion;
        double esperado;
    } casos[] = {
        // 101 has two contracts in the window: two rows, one employee.
        {"R", false, 2}, // 102 (type A) and 103..105 (outside the window) not counted
        {"R", true, 1},
        {"X", false, 2}, // 106 (two contracts) and 107; never employees with a level
        {"X", true, 1},  // 107
        {"D", false, 0},
        {"r", false, 0}, // the level is compared as given
    };
    for (const Caso& c : casos) {
        // Taken inside the loop so the difference belongs to this call alone. One request is
        // expected even where the answer is zero.
        const uint64_t antes = Peticiones();
        EXPECT_EQ(m->PersonalOcupado(ini_, fin_, c.nivel, c.investigacion), c.esperado)
            << c.nivel << " " << c.investigacion;
        EXPECT_EQ(Peticiones() - antes, 1u) << c.nivel;
        EXPECT_TRUE(f->QryGeneral.Active()) << "the last result stays open";
    }
}

// A contract counts when its entry date is not after the window's end and its leave date lies
// within the window. The entry may be much earlier: 103 came in 2020 and still counts on the day
// of leaving.
TEST_P(EducacionTest, ContractsLeavingOutsideTheWindowOrEnteringAfterItAreNotCounted) {
    // A window of one day on each boundary of 103..105's dates.
    struct Caso {
        rtl::TDateTime ini, fin;
        double esperado;
    } casos[] = {
        {D(2024, 12, 31), D(2024, 12, 31), 1}, // 103 leaves on the only day
        {D(2026, 1, 1), D(2026, 1, 1), 1},     // 104
        {D(2025, 6, 30), D(2025, 6, 30), 0},   // 105 leaves then but enters later
    };
    // The statement is added to the message only when the comparison fails, and it is then the one
    // that gave the wrong figure.
    for (const Caso& c : casos)
        EXPECT_EQ(m->PersonalOcupado(c.ini, c.fin, "R", false), c.esperado) << Sentencia();
}

// Here "X" does not mean a missing level, as it does for PersonalOcupado, but technologists and
// technicians whose title contains SENA. Every combination lists distinct employees, so 101 counts
// once for "R" and not twice.
TEST_P(EducacionTest, PersonalOcupadoSenaSplitsTechnologistsAndTechniciansByTitle) {
    struct Caso {
        const char* nivel;
        bool investigacion;
        double esperado;
    } casos[] = {
        {"G", false, 1}, // 109; 108's "sena" moves it to "X"
        {"T", false, 0}, // 110 has no title: counted by neither
        {"X", false, 2}, // 108 and 111
        {"X", true, 1},  // 111
        {"G", true, 0},  // 109's record is no project record
        {"R", false, 1}, // 101: one employee although two contracts
    };
    for (const Caso& c : casos) {
        const uint64_t antes = Peticiones();
        EXPECT_EQ(m->PersonalOcupadoSena(ini_, fin_, c.nivel, c.investigacion), c.esperado)
            << c.nivel << " " << c.investigacion;
        EXPECT_EQ(Peticiones() - antes, 1u);
    }
}

// The last argument changes what the others mean. Without it, codigo is an area and the listed
// cost centres are excluded; with it, codigo is a role value and the contract must lie in one of
// those centres. The figures count rows, not people: role "1" gives 3 for employee 106 alone.
TEST_P(EducacionTest, PersonalPromedioByAreaOutsideAndByRoleInsideTheResearchCostCentres) {
    struct Caso {
        const char* codigo;
        const char* centros;
        const char* sexo;
        bool rol;
        int32_t esperado;
    } casos[] = {
        {"ADM01", "510,520", "M", false, 2}, // 101's two contracts
        {"ADM01", "510,520", "F", false, 1}, // 102: every contract type counts
        {"PRO01", "510,520", "F", false, 2}, // 109 and 111; 106 in research cost centres
        {"PRO01", "510", "F", false, 3},     // and 106's second contract, in 520
        {"DIR01", "510,520", "M", false, 0}, // no contract of the area
        {"1", "510,520", "F", true, 3},      // contract 1 twice, contract 2 once
        {"2", "510,520", "F", true, 1},
        {"2", "510,520", "M", true, 0}, // rows of the other sex only
        {"1", "510,520", "M", true, 0}, // 101's role is outside the research centres
        {"1", "10", "M", true, 1},
        {"ADM01", "510,520", "m", false, 0}, // the sex is compared case included
    };
    // The sex is not part of the statement, which groups by it; the figure is picked from the rows
    // returned. That is why role "2" with "M" gives 0 although a row for "F" comes back.
    for (const Caso& c : casos) {
        const uint64_t antes = Peticiones();
        EXPECT_EQ(m->PersonalPromedio(ini_, fin_, c.codigo, c.centros, c.sexo, c.rol), c.esperado)
            << c.codigo << " " << c.centros << " " << c.sexo << " " << c.rol;
        EXPECT_EQ(Peticiones() - antes, 1u);
    }
}

TEST_P(EducacionTest, PersonalPromedioRaisesForACostCentreThatIsNoInteger) {
    // The list is split at commas and each piece must be an integer. "510," fails on its empty
    // last piece, and "510;520" is a single piece because a semicolon separates nothing.
    for (const char* centros : {"510,abc", "510,", "5.5", "510;520"}) {
        const uint64_t antes = Peticiones();
        EXPECT_THROW(m->PersonalPromedio(ini_, fin_, "ADM01", centros, "M", false),
                     rtl::EConvertError)
            << centros;
        EXPECT_EQ(Peticiones(), antes) << "nothing sent";
        // The failure comes before any query, so no half-built statement is left in QryGeneral and
        // the dataset stays closed.
        EXPECT_FALSE(f->QryGeneral.Active());
        EXPECT_EQ(Sentencia(), "");
    }
}

// The figure counts attendance lines of type "E", not different people: identification 1 appears
// in courses 1 and 5 and counts twice, giving 2 + 1 = 3 for "DO". COUNT over a column skips NULL,
// which drops the line without identification.
TEST_P(EducacionTest, PersonalFinanciadoCountsAttendeesOfCoursesHeldInsideTheWindow) {
    struct Caso {
        const char* modalidad;
        int32_t esperado;
    } casos[] = {
        // Course 1: two employees (instructor and a line without identification
        // left out); course 5: the first of them again. Courses 2 (ends after
        // the window) and 3 (started before it) are left out.
        {"DO", 3},
        {"MA", 1},
        {"ES", 0},
    };
    for (const Caso& c : casos) {
        const uint64_t antes = Peticiones();
        EXPECT_EQ(m->PersonalFinanciado(ini_, fin_, c.modalidad), c.esperado) << c.modalidad;
        EXPECT_EQ(Peticiones() - antes, 1u);
        EXPECT_TRUE(m->QryFdPlcur.Active());
    }
    // With the end moved to 2026-01-15, course 2 ends exactly on the last day and adds one line, 3
    // + 1 = 4. Course 3 stays out because it began in 2024.
    EXPECT_EQ(m->PersonalFinanciado(D(2025, 1, 1), D(2026, 1, 15), "DO"), 4);
}

TEST_P(EducacionTest, ProfessionNamesComeFromTheModalityCatalogueAndRepeatsCostNoRequest) {
    data::SClientDataSet& q = m->QryFormacion;
    // The order matters for the request counts below: both ING01 rows stand next to each other, so
    // the second needs the same profession as the first.
    q.SetCommandText("select e.mod_acad, e.COD_PROF, b.sex_empl, COUNT(e.cod_empl) AS COD_EMPL "
                     "from bi_edfor e, bi_emple b where b.cod_empr = e.cod_empr and b.cod_empl = "
                     "e.cod_empl and e.cod_empr = 1 and e.mod_acad is not null group by "
                     "e.mod_acad, e.COD_PROF, b.sex_empl "
                     "order by e.COD_PROF, b.sex_empl");
    const uint64_t antes = Peticiones();
    q.Open();
    // The list and the first profession.
    EXPECT_EQ(Peticiones() - antes, 2u);
    using Fila = std::tuple<std::string, std::string, int32_t, std::string>;
    std::vector<Fila> filas;
    // Requests made so far, noted after each row's name has been read. The expected 2, 2, 3 means
    // list plus first profession, then a repeat at no cost, then one request for MED01.
    std::vector<uint64_t> peticiones;
    for (; !q.Eof(); q.Next()) {
        filas.emplace_back(
            q.FieldByName("COD_PROF").AsString(), q.FieldByName("sex_empl").AsString(),
            q.FieldByName("COD_EMPL").AsInteger(), q.FieldByName("DtfNmbProfesion").AsString());
        peticiones.push_back(Peticiones() - antes);
    }
    // MED01 has no row of education type "F" for company 1.
    EXPECT_EQ(filas, (std::vector<Fila>{{"ING01", "F", 1, "Ingenieria"},
                                        {"ING01", "M", 1, "Ingenieria"},
                                        {"MED01", "M", 1, ""}}));
    EXPECT_EQ(peticiones, (std::vector<uint64_t>{2, 2, 3}));
}

// Employee 108 has profession ING01, which the catalogue knows, but no modality. The missing
// modality alone must therefore stop the search.
TEST_P(EducacionTest, ProfessionNameIsEmptyWithoutModalityAndCostsNoRequest) {
    data::SClientDataSet& q = m->QryFormacion;
    // The literals stand in for the sex and the count, so the dataset receives the same four
    // columns as in the grouped list.
    q.SetCommandText("select mod_acad, COD_PROF, 'M' AS sex_empl, 1 AS COD_EMPL from bi_edfor "
                     "where cod_empr = 1 and cod_empl = 108");
    const uint64_t antes = Peticiones();
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    // The field is NULL here, not merely an empty text.
    EXPECT_TRUE(q.FieldByName("DtfNmbProfesion").IsNull());
    EXPECT_EQ(Peticiones() - antes, 1u) << "the list only";
}

// The statements exactly as the server receives them: the company as digits,
// the dates in the process's short date format, codes quoted.
TEST_P(EducacionTest, StatementsAsSent) {
    // Makes the dates in the statements predictable: 1 January 2025 becomes '20250101'.
    rtl::FormatSettings().ShortDateFormat = "yyyymmdd";
    const std::string inicio = "'20250101'", fin = "'20251231'";
    // Two versions of the same condition are needed because the head-count statements put four
    // spaces before each "and" and the PersonalPromedio statements three.
    const std::string ventana =
        "    and c.fec_ingr <=" + fin + "    and c.fec_deja between " + inicio + " and " + fin;
    const std::string ventana3 =
        "   and c.fec_ingr <=" + fin + "   and c.fec_deja between " + inicio + " and " + fin;
    // The inputs also exercise the conversion of values: O'X must arrive as 'O''X' with its quote
    // doubled, and the list "510,0520" as 510,520 because each centre is turned into an integer
    // and written back.
    struct Caso {
        const char* nombre;
        std::function<void()> llamada;
        // The level endings differ in spacing too. "Sena C" has one space before "in" and one
        // after the bracket, while "sena D" has two before it and none after.
        std::string esperado;
    } casos[] = {
        {"ocupado A", [&] { m->PersonalOcupado(ini_, fin_, "O'X", false); },
         kOcupadoA + "1" + ventana + "    and b.for_acad = 'O''X'"},
        {"ocupado B", [&] { m->PersonalOcupado(ini_, fin_, "D", true); },
         kOcupadoB + "1" + ventana + "    and b.for_acad = 'D'"},
        {"ocupado C", [&] { m->PersonalOcupado(ini_, fin_, "X", false); },
         kOcupadoC + "1" + ventana + "    and b.for_acad IS NULL "},
        {"ocupado D", [&] { m->PersonalOcupado(ini_, fin_, "X", true); },
         kOcupadoD + "1" + ventana + "    and b.for_acad IS NULL "},
        {"sena A", [&] { m->PersonalOcupadoSena(ini_, fin_, "G", false); },
         kSenaA + "1" + ventana + "    and b.for_acad = 'G'"},
        {"sena B", [&] { m->PersonalOcupadoSena(ini_, fin_, "T", true); },
         kSenaB + "1" + ventana + "    and b.for_acad = 'T'"},
        {"sena C", [&] { m->PersonalOcupadoSena(ini_, fin_, "X", false); },
         kSenaC + "1" + ventana + "    and b.for_acad in ('T','G') "},
        {"sena D", [&] { m->PersonalOcupadoSena(ini_, fin_, "X", true); },
         kSenaD + "1" + ventana + "    and b.for_acad  in ('T','G')"},
        {"promedio area", [&] { m->PersonalPromedio(ini_, fin_, "ADM'1", "510,0520", "M", false); },
         kPromedioArea + "1" + "   and c.COD_CARE IN ('ADM''1')" + ventana3 +
             "   and c.cod_ccos not in (510,520)" + " group by b.sex_empl"},
        {"promedio rol", [&] { m->PersonalPromedio(ini_, fin_, "1", "510", "F", true); },
         kPromedioRol + "1" + "   and d.VAL_VARI IN ('1')" + ventana3 +
             "   and c.cod_ccos in (510)" + " group by b.sex_empl"},
    };
    // Each call replaces the text in QryGeneral, so it is compared before the next one runs. The
    // figures returned are not looked at here.
    for (const Caso& c : casos) {
        c.llamada();
        EXPECT_EQ(Sentencia(), c.esperado) << c.nombre;
    }
    // Kept out of the table because this statement is left in QryFdPlcur. The company number
    // stands in its middle, so the text is written out whole instead of being put together from a
    // prefix.
    m->PersonalFinanciado(ini_, fin_, "D'O");
    EXPECT_EQ(m->QryFdPlcur.CommandText(),
              " SELECT COUNT(D.IDE_NTIF) AS IDE_NTIF FROM FD_PLCUR P, FD_DPLIN D   WHERE "
              "P.COD_EMPR = D.COD_EMPR AND P.RMT_PARA = D.RMT_PARA     AND P.RMT_PLCU = "
              "D.RMT_PLCU AND D.TIP_ASIS = 'E'     AND P.COD_EMPR = 1    AND P.FEC_INIC between "
              "'20250101' and '20251231'    AND P.FEC_FINA between '20250101' and '20251231'    "
              "AND P.COD_MODI = 'D''O'");
}

TARVEL_BACKEND_SUITE(EducacionTest);

} // namespace
