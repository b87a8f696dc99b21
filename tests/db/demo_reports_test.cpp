// The demo database answers the reports' own statements with a value in every cell, for the
// demo year and the following year. The statements are built as the survey builds them.

#include "demo_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using demo_test::Lookup;
using demo_test::Q;
using demo_test::RowCount;
using demo_test::Scalar;

constexpr int kYear = 2025;
const std::string kAdmin = "'ADM01','CON01','DIR01','MCD01'";
const std::string kProduction = "'PRO01','OPE01'";

std::string D(int y, int m, int d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", y, m, d);
    return buf;
}
std::string First(int y) {
    return D(y, 1, 1);
}
std::string Last(int y) {
    return D(y, 12, 31);
}
int MonthDays(int y, int m) {
    static const int k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && y % 4 == 0 ? 29 : k[m - 1];
}

class DemoReports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The main company at its smallest: the fixed core alone must fill every cell.
        db::DemoOptions o;
        o.seed = 11;
        o.year = kYear;
        o.employees = db::DemoGenerator::MinEmployees();
        db_ = demo_test::Generate(o);
    }
    static void TearDownTestSuite() {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    static sqlite3* db_;
};
sqlite3* DemoReports::db_ = nullptr;

// Calculapersonal / Calculapersonalsin.
std::string HeadCount(bool by_nationality, const std::string& areas, int y, char type) {
    return std::string(
               by_nationality
                   ? " select sex_empl,nac_iona,COUNT(b.sex_empl) as can_gene from nm_contr "
                     "c, bi_emple b  where c.cod_empr = b.cod_empr and c.cod_empl = "
                     "b.cod_empl    and c.cod_empr ="
                   : " select sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, "
                     "bi_emple b  where c.cod_empr = b.cod_empr and c.cod_empl = "
                     "b.cod_empl    and c.cod_empr =") +
           "1" + "   and c.COD_CARE IN (" + areas + ")" + "   and c.fec_ingr <=" + Last(y) +
           "   and c.fec_deja between " + First(y) + " and " + Last(y) +
           "   and c.tip_cont =" + Q(std::string(1, type)) +
           (by_nationality ? " group by b.sex_empl,nac_iona" : " group by b.sex_empl");
}

TEST_F(DemoReports, AnnualHeadCountsHaveEveryTypeSexAndNationality) {
    for (int y : {kYear, kYear + 1})
        for (char type : {'I', 'F', 'S'})
            for (const char* sex : {"F", "M"}) {
                for (const char* nat : {"C", "E"})
                    EXPECT_GT(Lookup(db_, HeadCount(true, "'PRO01'", y, type), 2,
                                     std::string(sex) + nat, 2),
                              0)
                        << y << type << sex << nat;
                EXPECT_GT(Lookup(db_, HeadCount(false, "'OPE01'", y, type), 1, sex, 1), 0)
                    << y << type << sex;
                EXPECT_GT(Lookup(db_, HeadCount(false, kAdmin, y, type), 1, sex, 1), 0)
                    << y << type << sex;
            }
}

// CalcularCosto ("X": no contract type) and, for one month, CalculaSalario.
std::string Accumulated(int prototype, char type, const std::string& areas, const std::string& from,
                        const std::string& to, bool apprentices = false) {
    std::string sql =
        std::string("   SELECT sum(val_acum) as VAL_ACUM FROM nm_acumu a, nm_proto p, nm_contr c   "
                    "  WHERE a.cod_empr = p.cod_empr AND a.cod_conc = p.cod_conc       AND "
                    "a.cod_empr = c.cod_empr AND a.cod_empl = c.cod_empl       AND a.nro_cont = "
                    "c.nro_cont AND p.cod_empr = c.cod_empr") +
        (apprentices ? "       AND c.pen_tipo = 19" : "") + "       and a.cod_empr =" + "1" +
        "      and a.fec_acum >=" + from + "      and a.fec_acum <=" + to;
    if (type != 'X') sql += "      and c.tip_cont =" + Q(std::string(1, type));
    return sql + "      and p.cod_prot =" + std::to_string(prototype) +
           "      and c.COD_CARE IN (" + areas + ")";
}

TEST_F(DemoReports, AnnualCostsHaveEveryLineAndColumn) {
    struct Line {
        int prototype;
        char type;
    };
    // Integral salary, wages, benefits, temporary staff, apprentices, other expenses.
    const Line lines[] = {{2, 'I'}, {1, 'I'}, {3, 'I'}, {4, 'F'}, {5, 'S'}, {6, 'X'}};
    for (int y : {kYear, kYear + 1})
        for (const Line& l : lines)
            for (const std::string& areas :
                 {std::string("'PRO01'"), std::string("'OPE01'"), kAdmin})
                EXPECT_GT(Scalar(db_, Accumulated(l.prototype, l.type, areas, First(y), Last(y))),
                          0)
                    << y << " prototype " << l.prototype << " " << areas;
}

TEST_F(DemoReports, EmployerContributionsAndPayrollContributionsPerArea) {
    const std::string autol =
        "     select SUM(a.csa_patr) AS APO_EPS, SUM(a.cop_patr) AS APO_AFP, SUM(a.car_patr) AS "
        "APO_ARP \n     from nm_autol a, nm_contr c\n     where a.cod_empr = c. cod_empr\n       "
        "and a.cod_empl = c.cod_empl\n       and a.nro_cont = c.nro_cont\n       and a.cod_empr "
        "=:COD_EMPR\n       and a.fec_proc >=:FEC_INIC\n       and a.fec_proc <=:FEC_FINA\n       "
        "and c.COD_CARE =:COD_CARE";
    const std::string propa =
        "     SELECT SUM(P.VAL_LIQU) AS VAL_LIQU \n     FROM NM_PROPA P, nm_contr c\n     WHERE "
        "P.COD_EMPR = c.cod_empr\n       AND P.COD_EMPL = c.cod_empl\n       AND P.NRO_CONT = "
        "c.nro_cont\n       AND P.COD_EMPR =:COD_EMPR\n       AND P.FEC_LIQU >=:FEC_INIC\n       "
        "AND P.FEC_LIQU <=:FEC_FINA\n       AND P.IND_PROV = 'A'\n  AND c.COD_CARE =:COD_CARE";
    for (const std::string* sql : {&autol, &propa})
        for (int y : {kYear, kYear + 1})
            for (const char* area : {"PRO01", "OPE01", "ADM01", "CON01", "DIR01", "MCD01"}) {
                sqlite3_stmt* stmt = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(db_, sql->c_str(), -1, &stmt, nullptr), SQLITE_OK)
                    << sqlite3_errmsg(db_);
                sqlite3_bind_int(stmt, 1, 1);
                const std::string from = std::to_string(y) + "-01-01",
                                  to = std::to_string(y) + "-12-31";
                sqlite3_bind_text(stmt, 2, from.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 3, to.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 4, area, -1, SQLITE_TRANSIENT);
                ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
                double total = 0;
                for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                    total += sqlite3_column_double(stmt, i);
                sqlite3_finalize(stmt);
                EXPECT_GT(total, 0) << y << " " << area << (sql == &autol ? " autol" : " propa");
            }
}

TEST_F(DemoReports, MonthlySampleHasPersonsWagesAndHoursEveryMonth) {
    for (int y : {kYear, kYear + 1})
        for (int m = 1; m <= 12; ++m) {
            const std::string from = D(y, m, 1), to = D(y, m, MonthDays(y, m));
            for (char type : {'I', 'F', 'S'})
                for (const std::string& areas : {kAdmin, kProduction}) {
                    const std::string persons =
                        " select COUNT(*) as cod_empl, sum(a.dia_arps) as dia_arps from nm_autol "
                        "a, nm_contr c  where a.cod_empr = c.cod_empr and a.cod_empl = c.cod_empl "
                        "  and a.nro_cont = c.nro_cont    and c.cod_empr =" +
                        std::string("1") + "  and a.tip_plan = " + Q("N") +
                        "  and a.fec_proc = " + to +
                        "   and c.tip_cont =" + Q(std::string(1, type)) + "   and c.COD_CARE IN (" +
                        areas + ")";
                    EXPECT_GT(Scalar(db_, persons), 0) << y << "-" << m << type << areas;
                    // Wages of the month, apprentices of contributor type 19 only.
                    EXPECT_GT(Scalar(db_, Accumulated(9, type, areas, from, to, type == 'S')), 0)
                        << y << "-" << m << type << areas;
                }
            const std::string hours =
                "   SELECT sum(can_acum) as CAN_ACUM, sum(num_dias) as NUM_DIAS FROM nm_acumu a, "
                "nm_proto p, nm_contr c     WHERE a.cod_empr = p.cod_empr AND a.cod_conc = "
                "p.cod_conc       AND a.cod_empr = c.cod_empr AND a.cod_empl = c.cod_empl       "
                "AND a.nro_cont = c.nro_cont AND p.cod_empr = c.cod_empr       and a.cod_empr =" +
                std::string("1") + "      and a.fec_acum >=" + from +
                "      and a.fec_acum <=" + to + "      and p.cod_prot =";
            const std::string tail = "      and c.COD_CARE IN (" + kProduction + ")";
            EXPECT_GT(
                RowCount(db_, "select * from (" + hours + "7" + tail + ") where NUM_DIAS > 0"), 0)
                << y << "-" << m;
            EXPECT_GT(Scalar(db_, hours + "8" + tail), 0) << y << "-" << m;
        }
}

// PersonalOcupado and PersonalOcupadoSena, shapes by level and research flag.
std::string Education(bool sena, bool research, char level, int y) {
    const std::string head_all =
        " select distinct c.cod_empl from nm_contr c, bi_emple b   where b.cod_empr = c.cod_empr "
        "and b.cod_empl = c.cod_empl ";
    const std::string head_research =
        " select distinct c.cod_empl from nm_contr c, bi_emple b, bi_hvext h  where b.cod_empr = "
        "c.cod_empr and b.cod_empl = c.cod_empl     and h.cod_empr = b.cod_empr and h.cod_empl = "
        "b.cod_empl     and h.cod_empr = c.cod_empr and h.cod_empl = c.cod_empl ";
    const std::string project =
        "    and h.rmt_hvex in (select rmt_hvex from BI_PROYL where cod_empr = h.cod_empr and "
        "rmt_hvex = h.rmt_hvex) ";
    std::string sql = research ? head_research : head_all;
    if (sena)
        sql += level == 'X' ? "    and UPPER(b.tit_obte) like '%SENA%' "
                            : "    and UPPER(b.tit_obte) not like '%SENA%' ";
    if (research) sql += project;
    sql += "    and (c.tip_cont = 'I' or c.tip_cont = 'F' or c.tip_cont = 'S')    and c.cod_empr  "
           "= 1    and c.fec_ingr <=" +
           Last(y) + "    and c.fec_deja between " + First(y) + " and " + Last(y);
    if (sena && level == 'X') return sql + "    and b.for_acad in ('T','G') ";
    if (level == 'X') return sql + "    and b.for_acad IS NULL ";
    return sql + "    and b.for_acad = " + Q(std::string(1, level));
}

TEST_F(DemoReports, EducationLevelsForAllAndForResearchPersonnel) {
    struct Row {
        bool sena;
        char level;
    };
    const Row rows[] = {{false, 'D'}, {false, 'M'}, {false, 'O'}, {false, 'R'}, {true, 'G'},
                        {true, 'T'},  {false, 'B'}, {false, 'S'}, {true, 'X'},  {false, 'X'}};
    for (int y : {kYear, kYear + 1})
        for (bool research : {false, true})
            for (const Row& r : rows)
                EXPECT_GT(RowCount(db_, Education(r.sena, research, r.level, y)), 0)
                    << y << (research ? " research " : " all ") << (r.sena ? "sena " : "")
                    << r.level;
}

TEST_F(DemoReports, FollowingYearByAreaAndByResearchRole) {
    const int y = kYear + 1;
    auto count = [&](bool roles, const std::string& code, const char* sex) {
        const std::string sql =
            std::string(roles ? " select b.sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, "
                                "bi_emple b, NM_DECON d  where c.cod_empr = b.cod_empr and "
                                "c.cod_empl = b.cod_empl    and d.COD_EMPR = c.cod_empr and "
                                "d.COD_EMPR = b.cod_empr   and d.COD_EMPL = c.cod_empl and "
                                "d.COD_EMPL = b.cod_empl    and d.NRO_CONT = c.nro_cont    and "
                                "c.cod_empr ="
                              : " select b.sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, "
                                "bi_emple b  where c.cod_empr = b.cod_empr and c.cod_empl = "
                                "b.cod_empl    and c.cod_empr =") +
            "1" + (roles ? "   and d.VAL_VARI IN (" : "   and c.COD_CARE IN (") + Q(code) + ")" +
            "   and c.fec_ingr <=" + Last(y) + "   and c.fec_deja between " + First(y) + " and " +
            Last(y) + (roles ? "   and c.cod_ccos in (" : "   and c.cod_ccos not in (") +
            "510,520" + ")" + " group by b.sex_empl";
        return Lookup(db_, sql, 1, sex, 1);
    };
    for (const char* sex : {"M", "F"}) {
        for (const char* area : {"DIR01", "ADM01", "MCD01", "CON01", "PRO01", "OPE01"})
            EXPECT_GT(count(false, area, sex), 0) << area << sex;
        for (const char* role : {"1", "2", "3", "4"})
            EXPECT_GT(count(true, role, sex), 0) << role << sex;
    }
}

TEST_F(DemoReports, TrainedStaffPerModalityAndProfessionsOfResearchPersonnel) {
    for (int y : {kYear, kYear + 1})
        for (const char* modality : {"DO", "MA", "ES"}) {
            const std::string sql =
                " SELECT COUNT(D.IDE_NTIF) AS IDE_NTIF FROM FD_PLCUR P, FD_DPLIN D   WHERE "
                "P.COD_EMPR = D.COD_EMPR AND P.RMT_PARA = D.RMT_PARA     AND P.RMT_PLCU = "
                "D.RMT_PLCU AND D.TIP_ASIS = 'E'     AND P.COD_EMPR = " +
                std::string("1") + "    AND P.FEC_INIC between " + First(y) + " and " + Last(y) +
                "    AND P.FEC_FINA between " + First(y) + " and " + Last(y) +
                "    AND P.COD_MODI = " + Q(modality);
            EXPECT_GT(Scalar(db_, sql), 0) << y << modality;
        }
    const int y = kYear + 1;
    const std::string professions =
        " select DISTINCT e.mod_acad, e.COD_PROF,b.sex_empl, COUNT(c.cod_empl) AS COD_EMPL    from "
        "nm_contr c, bi_emple b, bi_hvext h, bi_edfor e    where b.cod_empr = c.cod_empr and "
        "b.cod_empl = c.cod_empl and h.cod_empr = b.cod_empr and h.cod_empl = b.cod_empl      and "
        "h.cod_empr = c.cod_empr and h.cod_empl = c.cod_empl and e.cod_empr = c.cod_empr and "
        "e.cod_empl = c.cod_empl      and e.cod_empr = b.cod_empr and e.cod_empl = b.cod_empl and "
        "e.cod_empr = h.cod_empr and e.cod_empl = h.cod_empl      and h.rmt_hvex in (select "
        "rmt_hvex from BI_PROYL where cod_empr = h.cod_empr and rmt_hvex = h.rmt_hvex)      and "
        "(c.tip_cont = 'I' or c.tip_cont = 'F' or c.tip_cont = 'S')      and b.for_acad in "
        "('D','M','O', 'R','G','T')      and c.cod_empr  = " +
        std::string("1") + "     and e.mod_acad  =" + Q("PR") + " AND e.COD_PROF <> '' " +
        "     and c.fec_ingr <=" + Last(y) + "     and c.fec_deja between " + First(y) + " and " +
        Last(y) + "   GROUP BY  e.mod_acad, e.COD_PROF,b.sex_empl ";
    EXPECT_GT(RowCount(db_, "select * from (" + professions + ") where sex_empl = 'F'"), 0);
    EXPECT_GT(RowCount(db_, "select * from (" + professions + ") where sex_empl = 'M'"), 0);
    // Every listed profession has its name in the modality catalogue.
    EXPECT_EQ(RowCount(db_, "select * from (" + professions +
                                ") f where not exists (select 1 from BI_DMODA m where m.COD_EMPR "
                                "= 1 and m.TIP_EDUC = 'F' and m.COD_MODI = f.mod_acad and "
                                "m.COD_PROF = f.COD_PROF)"),
              0);
}

TEST_F(DemoReports, CompanyLocationsAndLogos) {
    // Company 1 and 2 name their department and municipality; company 3's municipality is
    // missing from the political division, so the survey prints "NO EXISTE" for it.
    const std::string municipality =
        "select count(*) from nm_parss s join gn_divip d on d.cod_pais = s.cod_pais and d.cod_dpto "
        "= s.cod_dpto and d.cod_mpio = s.cod_mpio and d.cod_loca = 0 and d.cod_mpio > 0 where "
        "s.COD_EMPR = ";
    const std::string department =
        "select count(*) from nm_parss s join gn_divip d on d.cod_pais = s.cod_pais and d.cod_dpto "
        "= s.cod_dpto and d.cod_mpio = 0 where s.COD_EMPR = ";
    EXPECT_EQ(Scalar(db_, municipality + "1"), 1);
    EXPECT_EQ(Scalar(db_, municipality + "2"), 1);
    EXPECT_EQ(Scalar(db_, municipality + "3"), 0);
    for (const char* company : {"1", "2", "3"}) {
        EXPECT_EQ(Scalar(db_, department + company), 1) << company;
        EXPECT_EQ(Scalar(db_, std::string("select count(*) from gn_empre where cod_empr = ") +
                                  company +
                                  " and hex(substr(bmp_repo, 1, 8)) = '89504E470D0A1A0A'"),
                  1)
            << company;
    }
}

TEST_F(DemoReports, CataloguesHoldRowsTheLookupsMustNotFind) {
    EXPECT_EQ(Scalar(db_, "select count(*) from gn_ccost where cod_empr = 1 and ind_acti = 'I'"),
              1);
    EXPECT_GE(Scalar(db_, "select count(*) from bi_modac where COD_EMPR = 1 and TIP_EDUC <> 'F'"),
              1);
    EXPECT_EQ(Scalar(db_, "select count(*) from nm_carel where COD_EMPR = 1 and COD_CARE in "
                          "('DIR01','ADM01','MCD01','CON01','PRO01','OPE01')"),
              6);
    EXPECT_EQ(Scalar(db_, "select count(*) from nm_tprot where cod_empr = 1"), 10);
    EXPECT_EQ(Scalar(db_, "select count(*) from gn_progr where RUT_PROG = '/opt/tarvel/bin/' || "
                          "trim(COD_PROG) and COD_PROG in "
                          "('XNmCarel','XNmTprot','XGnCcost','XBiModac','XNmRuvex')"),
              5);
}

} // namespace
