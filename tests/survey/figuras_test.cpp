// The payroll figures, computed through the real survey window and data
// module on a small payroll of company 1 for 2025 (March as the processed
// month). Each row of the fixture is there to show one rule.
#include <functional>
#include <string>
#include <vector>

#include "platform/appserver/connect.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"
#include "tests/survey/ventana_fixture.h"

using testing_support::VentanaTest;

namespace {

// Employees 10 to 14 and 20 to 22 have contracts but no bi_emple row. The head counts join that
// table and cannot see them; the day, cost and contribution figures do not join it and can. A new
// contract in PRO01, OPE01 or DIR01 for an employee with a bi_emple row may change the expected
// counts below.
const std::vector<std::string>& Nomina() {
    static const std::vector<std::string> rows = {
        "INSERT INTO bi_emple (cod_empr, cod_empl, nom_empl, pri_apel, sex_empl, nac_iona) VALUES "
        "(1, 1, 'Ana', 'A', 'F', 'C'), (1, 2, 'Luis', 'B', 'M', 'C'), (1, 3, 'Jean', 'C', 'M', "
        "'E'), "
        "(1, 4, 'Eva', 'D', 'F', 'C'), (1, 5, 'Rosa', 'E', 'F', 'C'), (1, 6, 'Inés', 'F', 'F', "
        "'C'), "
        "(1, 30, 'Olga', 'G', 'F', 'C'), (2, 2, 'Otro', 'H', 'M', 'C')",
        // DIR01: entry and leaving on 31 December counts; leaving on 1
        // January of the next year or never does not. OPE01: one employee,
        // two contracts. PRO01: a man of each nationality, of two types.
        "INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont, fec_ingr, fec_deja, "
        "COD_CARE, "
        "pen_tipo) VALUES "
        "(1, 1, '1', 'I', '2025-12-31', '2025-12-31', 'DIR01', 1), "
        "(1, 5, '5', 'I', '2020-01-01', '2026-01-01', 'DIR01', 1), "
        "(1, 6, '6', 'I', '2020-01-01', NULL, 'DIR01', 1), "
        "(1, 4, '4a', 'I', '2020-01-01', '2025-03-31', 'OPE01', 1), "
        "(1, 4, '4b', 'I', '2025-04-01', '2025-09-30', 'OPE01', 1), "
        "(1, 2, '2', 'I', '2020-01-01', '2025-06-30', 'PRO01', 1), "
        "(1, 3, '3', 'F', '2020-01-01', '2025-01-01', 'PRO01', 1), "
        "(1, 30, '30', 'I', '2020-01-01', '2025-05-05', 'O''1', 1), "
        "(2, 2, '2', 'I', '2020-01-01', '2025-06-30', 'PRO01', 1), "
        "(1, 20, '20', 'S', '2020-01-01', NULL, 'PRO01', 19), "
        "(1, 21, '21', 'S', '2020-01-01', NULL, 'PRO01', 12), "
        "(1, 22, '22', 's', '2020-01-01', NULL, 'PRO01', 12), "
        "(1, 10, '10', 'I', '2020-01-01', NULL, 'A45', 1), "
        "(1, 11, '11', 'I', '2020-01-01', NULL, 'A45', 1), "
        "(1, 12, '12', 'I', '2020-01-01', NULL, 'A2', 1), "
        "(1, 13, '13', 'I', '2020-01-01', NULL, 'A1', 1), "
        "(1, 14, '14', 'I', '2020-01-01', NULL, 'ANUL', 1)",
        // Days of the last day of March, plan N only; other lines count for the
        // year's employer contributions (2024 does not).
        "INSERT INTO nm_autol (cod_empr, cod_empl, nro_cont, fec_proc, tip_plan, dia_arps, "
        "csa_patr, "
        "cop_patr, car_patr) VALUES "
        "(1, 10, '10', '2025-03-31', 'N', 30, 100, 200, 50), "
        "(1, 11, '11', '2025-03-31', 'N', 15, 10, 20, 5), "
        "(1, 11, '11', '2025-03-31', 'C', 30, 1, 2, 3), "
        "(1, 10, '10', '2025-02-28', 'N', 30, 1000, 0, NULL), "
        "(1, 10, '10', '2024-12-31', 'N', 30, 99999, 0, 0), "
        "(1, 12, '12', '2025-03-31', 'N', 2, 0, 0, 0), "
        "(1, 13, '13', '2025-03-31', 'N', 1, 0, 0, 0), "
        "(1, 14, '14', '2025-03-31', 'N', NULL, 0, 0, 0)",
        "INSERT INTO nm_propa (COD_EMPR, COD_EMPL, NRO_CONT, FEC_LIQU, COD_CONC, IND_PROV, "
        "VAL_LIQU) "
        "VALUES (1, 10, '10', '2025-05-31', 1, 'A', 500), (1, 11, '11', '2025-06-30', 1, 'A', "
        "250), "
        "(1, 11, '11', '2025-06-30', 2, 'P', 9999), (1, 10, '10', '2026-01-31', 1, 'A', 7777)",
        "INSERT INTO nm_proto (cod_empr, cod_prot, cod_conc) VALUES "
        "(1, 5, 501), (1, 5, 502), (1, 7, 701), (1, 8, 801)",
        "INSERT INTO nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum, val_acum, "
        "can_acum, num_dias) VALUES "
        "(1, 2, '2', 501, '2025-03-15', 1000, NULL, NULL), "
        "(1, 2, '2', 502, '2025-07-15', 200, NULL, NULL), "
        "(1, 3, '3', 501, '2025-03-15', 30, NULL, NULL), "
        "(1, 20, '20', 501, '2025-03-15', 4, NULL, NULL), "
        "(1, 21, '21', 501, '2025-03-15', 8, NULL, NULL), "
        "(1, 22, '22', 501, '2025-03-15', 16, NULL, NULL), "
        "(1, 2, '2', 501, '2024-12-31', 100000, NULL, NULL), "
        "(1, 2, '2', 999, '2025-03-15', 70000, NULL, NULL), "
        "(1, 2, '2', 701, '2025-03-31', 0, 0, 15), "
        "(1, 3, '3', 701, '2025-03-31', 0, 0, 7.5), "
        "(1, 2, '2', 701, '2025-04-01', 0, 0, 100), "
        "(1, 2, '2', 801, '2025-03-31', 0, 12.5, NULL)",
    };
    return rows;
}

// On PostgreSQL the window keeps its SQLite session for its own start and
// the figures reach a server database with the same payroll.
class FigurasTest : public VentanaTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The payroll is loaded into the window's own database for each backend, before the base
    // SetUp. The PostgreSQL branch comes after it because it replaces the server of a connection
    // that belongs to f.
    void SetUp() override {
        db_.Exec(Nomina());
        VentanaTest::SetUp();
        if (GetParam() == "postgresql") {
            // The statements run in list order: the schema first, then the window's rows, then the
            // payroll, since the inserts need their tables.
            pg_ = std::make_unique<testing_support::PgTestDatabase>([] {
                std::vector<std::string> ddl{db::SchemaSql()};
                for (const auto& rows : {testing_support::FilasVentana(), Nomina()})
                    ddl.insert(ddl.end(), rows.begin(), rows.end());
                return ddl;
            }());
            const sql::PgConnectInfo s = testing_support::PgTestServer(pg_->name());
            servidor_ = appserver::ConnectPostgres(
                pg_->name(), s.host + ":" + std::to_string(s.port), s.user, s.password);
            // From here on, datasets that go through the window's connection reach PostgreSQL.
            // TheFigureDatasetsUseTheWindowsConnection checks that the figure datasets do so; one
            // with another connection would go on reading elsewhere.
            f->DCOMCnction.SetServer(servidor_);
        }
        f->gDtFechaIP = rtl::EncodeDate(2025, 1, 1);
        f->gDtFechaFP = rtl::EncodeDate(2025, 12, 31);
        f->gDtFecProcI = rtl::EncodeDate(2025, 3, 1);
        f->gDtFecProcF = rtl::EncodeDate(2025, 3, 31);
        m = DtmNmRuvex;
    }
    TDtmNmRuvex* m = nullptr;
    // Owns the server database of one test. It stays null unless the parameter is "postgresql".
    std::unique_ptr<testing_support::PgTestDatabase> pg_;
};

// Each TEST_P below takes its backend from GetParam, and SetUp tells only "postgresql" from the
// rest, so the expected values must hold for every backend.
TARVEL_BACKEND_SUITE(FigurasTest);

// A contract counts when it starts no later than the last day of the year and its leaving date
// lies in the year, both ends included. Jean leaves on 2025-01-01 and counts. A null leaving date
// never satisfies BETWEEN, which keeps Inés out.
TEST_P(FigurasTest, HeadCountsBySexAndNationality) {
    struct Caso {
        const char* areas;
        const char* tipo;
        const char* sexo;
        const char* nac;
        int esperado;
    };
    // The areas are passed as a ready list of quoted codes, because the text goes as it is inside
    // IN ( ). The three areas together give 1 + 2 + 0 = 3 national women of type I.
    const Caso casos[] = {
        {"'DIR01'", "I", "F", "C", 1}, // 31 Dec counts; 1 Jan next year and no leaving do not
        {"'OPE01'", "I", "F", "C", 2}, // one employee, two contracts
        {"'PRO01'", "I", "M", "C", 1}, // company 2's twin contract stays out
        {"'PRO01'", "I", "F", "C", 0}, // absent combination while others have rows
        {"'PRO01'", "I", "M", "E", 0},
        {"'PRO01'", "F", "M", "E", 1},
        {"'DIR01','OPE01','PRO01'", "I", "F", "C", 3},
        {"'NADA'", "I", "F", "C", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(m->Calculapersonal(c.areas, c.tipo, c.sexo, c.nac), c.esperado)
            << c.areas << " " << c.tipo << c.sexo << c.nac;
}

// The same count without the nationality. 'OPE01','DIR01' gives Eva's two contracts plus Ana's
// one.
TEST_P(FigurasTest, HeadCountsBySex) {
    struct Caso {
        const char* areas;
        const char* tipo;
        const char* sexo;
        int esperado;
    };
    const Caso casos[] = {
        {"'OPE01','DIR01'", "I", "F", 3}, {"'PRO01'", "I", "M", 1}, {"'PRO01'", "I", "F", 0},
        {"'PRO01'", "F", "M", 1},         {"'NADA'", "I", "M", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(m->Calculapersonalsin(c.areas, c.tipo, c.sexo), c.esperado)
            << c.areas << " " << c.tipo << c.sexo;
}

TEST_P(FigurasTest, AveragePersonsAreTheDaysOverThirtyToOneDecimal) {
    struct Caso {
        const char* areas;
        const char* tipo;
        double esperado;
    };
    // The days are summed over the whole list before dividing and rounding. A2 alone has 2 / 30 =
    // 0.067, which gives 0.1, and A1 has 1 / 30 = 0.033, which gives 0.0; together 3 / 30 is
    // exactly 0.1. The February line of A45 stays out because only the last day of the processed
    // month is read.
    const Caso casos[] = {
        {"'A45'", "I", 1.5}, // 30 + 15 days; the plan C line stays out
        {"'A2'", "I", 0.1},  {"'A1'", "I", 0.0},   {"'A2','A1'", "I", 0.1},
        {"'A45'", "F", 0.0}, {"'NADA'", "I", 0.0},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(m->CalculapersonalProme(c.areas, c.tipo), c.esperado) << c.areas << c.tipo;
}

// ANUL has one matching line whose days are null, so the sum is null while COUNT(*) is 1. With no
// line at all, as for 'NADA' above, the sum is null too but the count is 0 and the result is 0.0.
// The two cases must stay apart.
TEST_P(FigurasTest, AveragePersonsWithOnlyEmptyDaysRaise) {
    EXPECT_THROW(m->CalculapersonalProme("'ANUL'", "I"), rtl::EVariantTypeCastError);
}

// Runs the yearly and the monthly method over the same rows, because they treat the type
// differently. In CalcularCosto "X" means no type filter; in CalculaSalario it is a type like the
// others and finds nothing. Only CalculaSalario narrows "S" to contributor type 19.
TEST_P(FigurasTest, AccumulatedValuesOfAPrototype) {
    struct Caso {
        bool anual;
        int16_t prot;
        const char* tipo;
        const char* areas;
        double esperado;
    };
    // Every type in the year adds up to 1000 + 200 + 30 + 4 + 8 + 16 = 1258. Type S gives 4 + 8 =
    // 12, as the contract with a lower case s is another type. The 100000 of 2024 and the 70000 of
    // concept 999, which is in no prototype, would show at once in a wrong sum.
    const Caso casos[] = {
        {true, 5, "I", "'PRO01'", 1200}, // both concepts, the year only
        {true, 5, "F", "'PRO01'", 30},    {true, 5, "X", "'PRO01'", 1258}, // every type
        {true, 5, "S", "'PRO01'", 12},                                     // any contributor type
        {true, 5, "I", "'NADA'", 0},      {true, 9, "I", "'PRO01'", 0},
        {false, 5, "I", "'PRO01'", 1000}, // March only
        {false, 5, "S", "'PRO01'", 4},    // contributor type 19 only
        {false, 5, "s", "'PRO01'", 16},   // lower case: the type alone
        {false, 5, "X", "'PRO01'", 0},    // no contract has type X
    };
    for (const Caso& c : casos) {
        const double v = c.anual ? m->CalcularCosto(c.prot, c.tipo, c.areas)
                                 : m->CalculaSalario(c.prot, c.tipo, c.areas);
        EXPECT_DOUBLE_EQ(v, c.esperado) << (c.anual ? "year " : "month ") << c.prot << c.tipo;
    }
}

// Class "O" turns days into hours and class "E" takes the quantity. Another class gives 0, and so
// does a null sum, unlike the average persons, where a null sum over existing lines raises.
TEST_P(FigurasTest, HoursOfAPrototype) {
    struct Caso {
        int16_t prot;
        const char* areas;
        const char* clase;
        double esperado;
    };
    // The March days are 15 + 7.5 = 22.5, and 22.5 * 8 = 180. The 100 days of 1 April fall outside
    // the processed month.
    const Caso casos[] = {
        {7, "'PRO01'", "O", 180},  // 22.5 days of 8 hours
        {8, "'PRO01'", "E", 12.5}, // the quantity as stored
        {8, "'PRO01'", "O", 0},    // empty day sum
        {7, "'NADA'", "O", 0},     {7, "'NADA'", "E", 0}, {7, "'PRO01'", "X", 0},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(m->CalculaHoras(c.prot, c.areas, c.clase), c.esperado)
            << c.prot << c.clase;
}

TEST_P(FigurasTest, EmployerAndPayrollContributionsOfTheYear) {
    // The terms are the lines of employee 10 in March, employee 11 in plan N, employee 11 in plan
    // C, and employee 10 in February. The plan does not matter here, unlike in the average
    // persons. The null in the February line is skipped by SUM, so its 1000 still counts.
    EXPECT_DOUBLE_EQ(m->CalculaAutol("A45"), 350 + 35 + 6 + 1000);
    // 500 + 250. The 9999 has IND_PROV 'P' and the 7777 is dated 2026, so both stay out.
    EXPECT_DOUBLE_EQ(m->CalculaPropa("A45"), 750);
    // The code goes in without quotes, because these two methods bind it as a parameter. No
    // matching line gives 0 and not an error.
    EXPECT_DOUBLE_EQ(m->CalculaAutol("NADA"), 0);
    EXPECT_DOUBLE_EQ(m->CalculaPropa("NADA"), 0);
}

// Fixes the cost of each figure at one request. Each call is made twice in a row with the same
// arguments, so a result kept from the first call would show as a missing request in the second.
TEST_P(FigurasTest, EveryCallSendsOneQuery) {
    const std::vector<std::function<void()>> llamadas = {
        [&] { m->Calculapersonal("'PRO01'", "I", "M", "C"); },
        [&] { m->Calculapersonalsin("'PRO01'", "I", "M"); },
        [&] { m->CalculapersonalProme("'A45'", "I"); },
        [&] { m->CalcularCosto(5, "X", "'PRO01'"); },
        [&] { m->CalculaSalario(5, "I", "'PRO01'"); },
        [&] { m->CalculaAutol("A45"); },
        [&] { m->CalculaPropa("A45"); },
        [&] { m->CalculaHoras(7, "'PRO01'", "O"); },
    };
    for (size_t i = 0; i < llamadas.size(); ++i)
        for (int vez = 0; vez < 2; ++vez) { // nothing is kept between calls
            // The count is read again before each call, so requests made by SetUp or by earlier
            // calls do not enter the difference.
            const uint64_t antes = Peticiones();
            llamadas[i]();
            EXPECT_EQ(Peticiones(), antes + 1) << "call " << i;
        }
}

// The texts are compared character by character, blanks included, so even a change of spacing in a
// statement fails here. Each text is checked right after its call, because later calls reuse
// QryNmAcumu and QryGeneral and replace it.
TEST_P(FigurasTest, CommandTextsSent) {
    m->Calculapersonal("'PRO01'", "I", "M", "C");
    EXPECT_EQ(m->QryPersonal.CommandText(),
              " select sex_empl,nac_iona,COUNT(b.sex_empl) as can_gene from nm_contr c, bi_emple b"
              "  where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl    and c.cod_empr =1"
              "   and c.COD_CARE IN ('PRO01')   and c.fec_ingr <='2025-12-31'"
              "   and c.fec_deja between '2025-01-01' and '2025-12-31'   and c.tip_cont ='I'"
              " group by b.sex_empl,nac_iona");
    // The area list reaches the statement in the order in which it was passed.
    m->Calculapersonalsin("'OPE01','DIR01'", "F", "M");
    EXPECT_EQ(m->QryPersonalsin.CommandText(),
              " select sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, bi_emple b"
              "  where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl    and c.cod_empr =1"
              "   and c.COD_CARE IN ('OPE01','DIR01')   and c.fec_ingr <='2025-12-31'"
              "   and c.fec_deja between '2025-01-01' and '2025-12-31'   and c.tip_cont ='F'"
              " group by b.sex_empl");
    // The days are asked for with an equality on the last day of the processed month and not with
    // a range, so lines of other days in March would not count.
    m->CalculapersonalProme("'A45'", "S");
    EXPECT_EQ(f->QryGeneral.CommandText(),
              " select COUNT(*) as cod_empl, sum(a.dia_arps) as dia_arps from nm_autol a, nm_contr"
              " c  where a.cod_empr = c.cod_empr and a.cod_empl = c.cod_empl   and a.nro_cont ="
              " c.nro_cont    and c.cod_empr =1  and a.tip_plan = 'N'  and a.fec_proc ="
              " '2025-03-31'   and c.tip_cont ='S'   and c.COD_CARE IN ('A45')");
    // The columns, tables and joins shared by CalcularCosto and CalculaSalario. What follows this
    // prefix is where the two differ.
    const std::string acumu =
        "   SELECT sum(val_acum) as VAL_ACUM FROM nm_acumu a, nm_proto p, nm_contr c     WHERE"
        " a.cod_empr = p.cod_empr AND a.cod_conc = p.cod_conc       AND a.cod_empr = c.cod_empr"
        " AND a.cod_empl = c.cod_empl       AND a.nro_cont = c.nro_cont AND p.cod_empr ="
        " c.cod_empr";
    // With "X" the condition on tip_cont is missing altogether, which is how every type enters the
    // sum.
    m->CalcularCosto(5, "X", "'PRO01'");
    EXPECT_EQ(m->QryNmAcumu.CommandText(),
              acumu + "       and a.cod_empr =1      and a.fec_acum >='2025-01-01'      and"
                      " a.fec_acum <='2025-12-31'      and p.cod_prot =5      and c.COD_CARE IN"
                      " ('PRO01')");
    // A negative prototype is written with its sign straight after the equals sign, and the type
    // condition is back before it.
    m->CalcularCosto(-3, "I", "'PRO01'");
    EXPECT_EQ(m->QryNmAcumu.CommandText(),
              acumu + "       and a.cod_empr =1      and a.fec_acum >='2025-01-01'      and"
                      " a.fec_acum <='2025-12-31'      and c.tip_cont ='I'      and p.cod_prot"
                      " =-3      and c.COD_CARE IN ('PRO01')");
    // For "S" the condition on pen_tipo comes first, ahead of the company, and the dates are those
    // of March instead of the year.
    m->CalculaSalario(5, "S", "'PRO01','OPE01'");
    EXPECT_EQ(m->QryNmAcumu.CommandText(),
              acumu + "       AND c.pen_tipo = 19       and a.cod_empr =1      and a.fec_acum"
                      " >='2025-03-01'      and a.fec_acum <='2025-03-31'      and c.tip_cont ='S'"
                      "      and p.cod_prot =5      and c.COD_CARE IN ('PRO01','OPE01')");
    // Both sums are selected although class "E" uses only the quantity, so the class does not
    // appear in the statement.
    m->CalculaHoras(8, "'PRO01'", "E");
    EXPECT_EQ(f->QryGeneral.CommandText(),
              "   SELECT sum(can_acum) as CAN_ACUM, sum(num_dias) as NUM_DIAS FROM nm_acumu a,"
              " nm_proto p, nm_contr c     WHERE a.cod_empr = p.cod_empr AND a.cod_conc ="
              " p.cod_conc       AND a.cod_empr = c.cod_empr AND a.cod_empl = c.cod_empl       AND"
              " a.nro_cont = c.nro_cont AND p.cod_empr = c.cod_empr       and a.cod_empr =1"
              "      and a.fec_acum >='2025-03-01'      and a.fec_acum <='2025-03-31'      and"
              " p.cod_prot =8      and c.COD_CARE IN ('PRO01')");
}

// Unlike the statements above, these two keep the same text for any input: company, dates and area
// travel as parameters. The line ends inside the text are part of what is compared.
TEST_P(FigurasTest, ContributionStatementsAreFixedAndBindTheirValues) {
    m->CalculaAutol("O'1");
    EXPECT_EQ(m->QryNmAutol.CommandText(),
              "     select SUM(a.csa_patr) AS APO_EPS, SUM(a.cop_patr) AS APO_AFP, SUM(a.car_patr)"
              " AS APO_ARP \r\n     from nm_autol a, nm_contr c\r\n     where a.cod_empr = c."
              " cod_empr\r\n       and a.cod_empl = c.cod_empl\r\n       and a.nro_cont ="
              " c.nro_cont\r\n       and a.cod_empr =:COD_EMPR\r\n       and a.fec_proc"
              " >=:FEC_INIC\r\n       and a.fec_proc <=:FEC_FINA\r\n       and c.COD_CARE"
              " =:COD_CARE\r\n");
    m->CalculaPropa("O'1");
    EXPECT_EQ(m->QryNmPropa.CommandText(),
              "     SELECT SUM(P.VAL_LIQU) AS VAL_LIQU \r\n     FROM NM_PROPA P, nm_contr c\r\n"
              "     WHERE P.COD_EMPR = c.cod_empr\r\n       AND P.COD_EMPL = c.cod_empl\r\n"
              "       AND P.NRO_CONT = c.nro_cont\r\n       AND P.COD_EMPR =:COD_EMPR\r\n"
              "       AND P.FEC_LIQU >=:FEC_INIC\r\n       AND P.FEC_LIQU <=:FEC_FINA\r\n"
              "       AND P.IND_PROV = 'A'\r\n  AND c.COD_CARE =:COD_CARE\r\n");
    // Both datasets carry the same four parameters, and their dates are those of the year, not of
    // the processed month.
    for (data::SClientDataSet* q : {&m->QryNmAutol, &m->QryNmPropa}) {
        EXPECT_EQ(q->Params.ParamByName("COD_EMPR").AsString(), "1");
        EXPECT_DOUBLE_EQ(q->Params.ParamByName("FEC_INIC").Value().ToDateTime(),
                         rtl::EncodeDate(2025, 1, 1));
        EXPECT_DOUBLE_EQ(q->Params.ParamByName("FEC_FINA").Value().ToDateTime(),
                         rtl::EncodeDate(2025, 12, 31));
        // The apostrophe is not doubled here, because a bound value is not part of the statement's
        // text. In the area lists it has to be.
        EXPECT_EQ(q->Params.ParamByName("COD_CARE").AsString(), "O'1");
    }
}

// SetUp changes backend only by giving the window's connection another server, so the PostgreSQL
// runs mean something only if these datasets share that connection.
TEST_P(FigurasTest, TheFigureDatasetsUseTheWindowsConnection) {
    for (const char* name : {"QryPersonal", "QryPersonalsin", "QryNmAcumu", "QryNmAutol",
                             "QryNmPropa", "QryNmAcumuSin", "QryNmAcumuSena"}) {
        data::SClientDataSet* q = m->FindDataSet(name);
        // Stops the test on a missing dataset, since the next line reads through the pointer.
        ASSERT_NE(q, nullptr) << name;
        EXPECT_EQ(q->RemoteServer, &f->DCOMCnction) << name;
    }
    EXPECT_EQ(m->QryNmAcumuSin.ProviderName, "DtsPNmAcumu");
    EXPECT_EQ(m->QryNmAcumuSena.ProviderName, "DtsPNmAcumuSena");
}

// Follows a code with an apostrophe from the cell through the list into a statement that the
// database runs. An apostrophe left single would end the literal early and break the IN list.
TEST_P(FigurasTest, AreaListsQuoteTheEditsCodes) {
    f->EdtAdmon->SetText("O'1");
    f->EdtConta->SetText("CON01");
    f->EdtDirec->SetText("DIR01");
    f->EdtMcdo->SetText("MCD01");
    f->EdtProfe->SetText("PRO01");
    f->EdtOpera->SetText("OPE01");
    const std::string admon = TDtmNmRuvex::ListaCargosAdmon();
    // The list follows the order administration, accounting, direction, market cells, each code in
    // its own quotes, and the apostrophe inside O'1 is doubled.
    EXPECT_EQ(admon, "'O''1','CON01','DIR01','MCD01'");
    EXPECT_EQ(TDtmNmRuvex::ListaCargosProduccion(), "'PRO01','OPE01'");
    // The quote reaches the statement only inside its literal and finds the
    // contract of that very code.
    EXPECT_EQ(m->Calculapersonalsin(admon, "I", "F"), 2); // DIR01 and O'1
    EXPECT_NE(m->QryPersonalsin.CommandText().find("IN ('O''1','CON01','DIR01','MCD01')"),
              std::string::npos);
}

// A plain TEST, because the rounding is a static method and needs neither window nor database, so
// it does not run once per backend.
TEST(RedondearMiles, ThousandsTiesToEven) {
    struct Caso {
        double pesos;
        int64_t miles;
    };
    // Exact halves go to the even thousand on both sides of zero: 500 gives 0, 1500 gives 2, 2500
    // gives 2 and -1500 gives -2. One centavo over the half is no longer a tie, so 2500.01 gives
    // 3. The last case has a result too large for 32 bits, so the method must return 64.
    const Caso casos[] = {{0, 0},      {499.99, 0},     {500, 0},
                          {1500, 2},   {2500, 2},       {2500.01, 3},
                          {-1500, -2}, {1234567, 1235}, {1e15, 1000000000000}};
    for (const Caso& c : casos)
        EXPECT_EQ(TDtmNmRuvex::RedondearMiles(c.pesos), c.miles) << c.pesos;
}

} // namespace
