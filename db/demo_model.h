#pragma once

// Internal model of the demo generator: the plan of people and contracts of one company, and
// the fixed catalogues. Not part of the library's interface.

#include "db/civil_date.h"
#include "db/demo_generator.h"
#include "db/prng.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db::demo {

// Functional areas. The first six are the survey's areas; the last two hold staff that no
// report line selects.
enum Area { kDir, kAdm, kMcd, kCon, kPro, kOpe, kLog, kSst, kAreaCount };

struct AreaInfo {
    const char* code; // nm_carel.COD_CARE
    const char* name;
    int cost_centre;  // usual gn_ccost.cod_ccos
    int cost_centre2; // second cost centre of the area
    double arl_rate;  // employer occupational-risk rate
};
const AreaInfo& AreaOf(int area);

constexpr int kResearchCentre1 = 510;
constexpr int kResearchCentre2 = 520;
constexpr int kClosedCentre = 900; // inactive

// Payroll concepts (nm_acumu.cod_conc).
enum Concept {
    kSueldo = 1,
    kIntegral = 2,
    kExtraDiurna = 5,
    kExtraNocturna = 6,
    kDominical = 7,
    kComision = 8,
    kApoyoAprendiz = 10,
    kTransporte = 20,
    kAlimentacion = 21,
    kBonificacion = 22,
    kVacaciones = 30,
    kPrima = 31,
    kCesantias = 32,
    kIntCesantias = 33,
    kSaludEmpleado = 40,
    kPensionEmpleado = 41,
    kAporteSena = 50,
    kAporteIcbf = 51,
    kAporteCaja = 52,
};

// Monthly minimum wage and transport allowance of a year, in pesos.
std::int64_t MinimumWage(int year);
std::int64_t TransportAllowance(int year);

struct Person {
    std::int64_t cod = 0;
    std::string first, last1, last2;
    char sex = 'F';
    char nat = 'C';
    CivilDate birth;
    char level = 0; // 0: none (NULL)
    bool has_title = true;
    std::string title;
    int area = kOpe;
    char type = 'I';
    bool integral = false;
    double factor = 1.0;  // salary in minimum wages
    int role = 0;         // research role 1..4, 0 none
    bool project = false; // has a research-project record (research personnel)
    bool research_centre = false;
    bool always_overtime = false;
    CivilDate hire;
    bool leaves = false;
    CivilDate leave;
    int anchor = 12; // contracts renewed on the last day of this month (12, 6; 0 half-yearly)
    int vacation_month = 1;
    int cost_centre = 0;
    std::string position; // cod_carg
    int study_profile = 0;
};

struct Contract {
    int person = 0; // index into Plan::people
    std::string nro;
    char type = 'I';
    int area = kOpe;
    int cost_centre = 0;
    bool integral = false;
    double factor = 1.0;
    CivilDate ingr, deja;
    bool by_leave = false; // ended because the person left
    bool second = false;   // a concurrent second contract
    int phase = 0;         // apprentices: 1 school phase, 2 practical phase
};

struct Plan {
    int company = 1;
    int year = 2025; // demo year
    std::vector<Person> people;
    std::vector<Contract> contracts;
    CivilDate first_month() const { return {year - 1, 1, 1}; }
    CivilDate last_day() const { return {year + 1, 12, 31}; }
};

// Counts rows per table on their way to the writer.
class Sink {
public:
    Sink(DemoWriter& out, DemoSummary& summary) : out_(out), summary_(summary) {}
    void Begin(const std::string& table, const std::vector<std::string>& columns) {
        out_.BeginTable(table, columns);
        table_ = table;
    }
    void Row(const std::vector<Value>& values) {
        out_.AddRow(values);
        ++summary_.rows[table_];
    }
    void End() { out_.EndTable(); }

private:
    DemoWriter& out_;
    DemoSummary& summary_;
    std::string table_;
};

// Values.
inline Value Null() {
    return std::monostate{};
}
inline Value Int(std::int64_t v) {
    return v;
}
inline Value Text(std::string v) {
    return v;
}
inline Value Day(const CivilDate& d) {
    return d.Text();
}
inline Value Char(char c) {
    return c == 0 ? Null() : Value(std::string(1, c));
}

// The audit columns' user and time of catalogue rows.
constexpr const char* kAuditUser = "TARVEL";
std::string CatalogueStamp(int year);

// Catalogues (demo_catalogs.cpp).
void WritePlaces(Sink& out, int year);
void WritePrograms(Sink& out, int year);
void WriteCompanies(Sink& out, int year);
void WriteCatalogues(Sink& out, int company, int year);

// People (demo_staff.cpp).
int CoreSize();
Plan PlanCompany(int company, int employees, bool with_core, int year, SplitMix64 rng);
void WriteStaff(Sink& out, const Plan& plan, SplitMix64 rng);

// Payroll and training (demo_payroll.cpp).
void WritePayroll(Sink& out, const Plan& plan, SplitMix64 rng);
void WriteTraining(Sink& out, const Plan& plan, SplitMix64 rng);

} // namespace db::demo
