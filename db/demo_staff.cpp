// People of a demo company: employees, their contracts and contract variables, curriculum and
// research-project records and studies.

#include "db/demo_model.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace db::demo {

namespace {

// One fixed employee of the main company's core. The core gives every line of the three
// reports a value in the demo year and the following one: each head-count cell (area, contract
// type, sex, nationality), each cost line per column, each education level for all and for
// research personnel, each research role by sex.
struct Slot {
    // Also decides the person's title, salary range, cost centre and position prefix in
    // MakePerson.
    int area;
    char type;
    char sex;
    char nat;
    // Letters as read by Title: D doctorate, M master's, O specialist, R university degree, G
    // technologist, T technician, B secondary school, S primary school.
    char level; // 0 none
    int sena;   // 1: title names SENA
    bool integral;
    // Any role other than 0 also gives the person a project record and a research cost centre in
    // PlanCompany.
    int role; // research role, 0 none
};

// The order matters: PlanCompany gives the first row the concurrent second contract in the demo
// year. Each row also draws from the shared generator, so inserting, removing or moving one
// changes the people generated after it.
const Slot kCore[] = {
    // Production professionals: every type, sex and nationality.
    {kPro, 'I', 'F', 'C', 'R', 0, false, 0},
    {kPro, 'I', 'M', 'C', 'M', 0, true, 0},
    {kPro, 'I', 'F', 'E', 'O', 0, false, 0},
    {kPro, 'I', 'M', 'E', 'R', 0, false, 0},
    {kPro, 'F', 'F', 'C', 'R', 0, false, 0},
    {kPro, 'F', 'M', 'C', 'O', 0, false, 0},
    {kPro, 'F', 'F', 'E', 'R', 0, false, 0},
    {kPro, 'F', 'M', 'E', 'M', 0, false, 0},
    {kPro, 'S', 'F', 'C', 'T', 1, false, 0},
    {kPro, 'S', 'M', 'C', 'G', 0, false, 0},
    {kPro, 'S', 'F', 'E', 'B', 0, false, 0},
    {kPro, 'S', 'M', 'E', 'T', 0, false, 0},
    // Production workers.
    {kOpe, 'I', 'F', 'C', 'B', 0, false, 0},
    {kOpe, 'I', 'M', 'C', 'G', 0, true, 0},
    {kOpe, 'F', 'F', 'C', 'S', 0, false, 0},
    {kOpe, 'F', 'M', 'C', 'B', 0, false, 0},
    {kOpe, 'S', 'F', 'C', 'T', 1, false, 0},
    {kOpe, 'S', 'M', 'C', 'B', 0, false, 0},
    // Administration: the four areas with both sexes, the three types with both sexes.
    {kDir, 'I', 'F', 'C', 'M', 0, false, 0},
    {kDir, 'I', 'M', 'C', 'M', 0, true, 0},
    {kAdm, 'F', 'F', 'C', 'R', 0, false, 0},
    {kAdm, 'F', 'M', 'C', 'G', 0, false, 0},
    {kMcd, 'S', 'F', 'C', 'T', 0, false, 0},
    {kMcd, 'S', 'M', 'C', 'B', 0, false, 0},
    {kMcd, 'I', 'M', 'C', 'R', 0, false, 0},
    {kCon, 'I', 'F', 'C', 'O', 0, false, 0},
    {kCon, 'I', 'M', 'C', 'R', 0, false, 0},
    // Research personnel in the research cost centres: every role by sex, every level.
    {kPro, 'I', 'F', 'C', 'D', 0, false, 1},
    {kPro, 'I', 'M', 'C', 'M', 0, false, 1},
    {kPro, 'F', 'F', 'C', 'R', 0, false, 2},
    {kPro, 'F', 'M', 'C', 'O', 0, false, 2},
    {kPro, 'I', 'F', 'C', 'G', 0, false, 3},
    {kOpe, 'I', 'M', 'C', 'T', 1, false, 3},
    {kPro, 'I', 'M', 'C', 'T', 0, false, 3},
    {kAdm, 'F', 'F', 'C', 'B', 0, false, 4},
    {kOpe, 'I', 'M', 'C', 'S', 0, false, 4},
    {kOpe, 'F', 'F', 'C', 0, 0, false, 4},
    {kAdm, 'F', 'M', 'C', 'G', 1, false, 4},
};

// First names are chosen by the person's sex. Changing the length of any of these lists changes
// which names a given generator state picks.
const std::vector<std::string> kWomen = {
    "MARÍA FERNANDA", "LAURA",        "ANA MARÍA", "DIANA CAROLINA",
    "PAOLA ANDREA",   "CAMILA",       "VALENTINA", "SANDRA",
    "LUZ MARINA",     "ANGÉLICA",     "NATALIA",   "CLAUDIA PATRICIA",
    "ALEJANDRA",      "YULIANA",      "ADRIANA",   "LINA MARCELA",
    "GLORIA",         "MARTHA LUCÍA", "DANIELA",   "CAROLINA",
    "JULIANA",        "ISABEL",       "MÓNICA",    "ESPERANZA"};
const std::vector<std::string> kMen = {
    "JUAN CARLOS", "ANDRÉS FELIPE", "CARLOS ALBERTO", "JOSÉ LUIS", "LUIS EDUARDO",  "DIEGO",
    "SANTIAGO",    "JHON FREDY",    "OSCAR",          "MAURICIO",  "JORGE ENRIQUE", "CAMILO",
    "SEBASTIÁN",   "FABIÁN",        "HERNÁN",         "WILSON",    "RICARDO",       "ALEJANDRO",
    "FERNANDO",    "DAVID",         "MIGUEL ÁNGEL",   "NELSON",    "EDWIN",         "GUSTAVO"};
// Used for both surnames of national staff and for the second surname of foreign staff, whose
// first one comes from the list below.
const std::vector<std::string> kSurnames = {
    "RODRÍGUEZ", "GÓMEZ",   "GONZÁLEZ", "MARTÍNEZ", "GARCÍA",   "LÓPEZ",   "HERNÁNDEZ",
    "SÁNCHEZ",   "RAMÍREZ", "PÉREZ",    "DÍAZ",     "MUÑOZ",    "ROJAS",   "MORENO",
    "JIMÉNEZ",   "VARGAS",  "CASTRO",   "OSPINA",   "RESTREPO", "CARDONA", "OROZCO",
    "QUINTERO",  "SALAZAR", "MEJÍA",    "ARIAS",    "VALENCIA", "CASTAÑO", "MONTOYA",
    "TORRES",    "ÁLVAREZ", "SUÁREZ",   "BERMÚDEZ", "CÁRDENAS", "PINZÓN",  "BECERRA",
    "ZAPATA",    "PARRA",   "CORTÉS",   "MENDOZA",  "GUTIÉRREZ"};
// Surnames of the foreign staff.
const std::vector<std::string> kForeignSurnames = {"BRICEÑO", "QUISPE",    "FERNÁNDEZ", "VILLALBA",
                                                   "MACHADO", "ITURRALDE", "OLIVEIRA",  "SMITH"};

// Titles by level. Some technologist and technician titles name SENA in mixed case, as users
// type them; none of the others contains the four letters.
std::string Title(char level, int area, bool sena, SplitMix64& rng) {
    // Selects between two title lists for master's and specialist levels. It includes kSst, which
    // the payroll's Production does not.
    const bool production = area == kPro || area == kOpe || area == kLog || area == kSst;
    switch (level) {
    case 'D':
        return rng.Pick<std::string>({"DOCTOR EN INGENIERÍA QUÍMICA",
                                      "DOCTORA EN CIENCIAS BIOLÓGICAS",
                                      "PH.D. EN CIENCIA DE MATERIALES"});
    case 'M':
        return production ? rng.Pick<std::string>(
                                {"MAGÍSTER EN INGENIERÍA INDUSTRIAL", "MAGÍSTER EN QUÍMICA"})
                          : rng.Pick<std::string>(
                                {"MAGÍSTER EN ADMINISTRACIÓN (MBA)", "MAGÍSTER EN FINANZAS"});
    case 'O':
        return production ? rng.Pick<std::string>({"ESPECIALISTA EN GESTIÓN DE LA CALIDAD",
                                                   "ESPECIALISTA EN GERENCIA DE PROYECTOS"})
                          : rng.Pick<std::string>({"ESPECIALISTA EN FINANZAS CORPORATIVAS",
                                                   "ESPECIALISTA EN GERENCIA DEL TALENTO HUMANO"});
    // Areas with one fixed title use no random number, so the draws a person costs depend on area
    // as well as level. Production professionals, operators and logistics share the default list.
    case 'R':
        switch (area) {
        case kAdm:
            return "ADMINISTRADOR DE EMPRESAS";
        case kCon:
            return "CONTADOR PÚBLICO";
        case kMcd:
            return "PROFESIONAL EN MERCADEO Y PUBLICIDAD";
        case kSst:
            return "INGENIERO AMBIENTAL";
        case kDir:
            return "INGENIERO INDUSTRIAL";
        default:
            return rng.Pick<std::string>({"INGENIERO QUÍMICO", "INGENIERA INDUSTRIAL",
                                          "INGENIERO MECÁNICO", "QUÍMICA FARMACÉUTICA", "BIÓLOGA",
                                          "INGENIERO ELECTRÓNICO"});
        }
    case 'G':
        // Only this level and the next look at sena; for any other level the flag has no effect.
        // The spellings vary in case and accents, so a search for the name has to ignore case to
        // find them all.
        return sena ? rng.Pick<std::string>(
                          {"Tecnólogo en Gestión de la Producción Industrial - SENA",
                           "TECNOLOGO EN QUIMICA APLICADA A LA INDUSTRIA SENA",
                           "Tecnóloga en Gestión Logística (Sena)"})
                    : rng.Pick<std::string>({"TECNÓLOGO EN PRODUCCIÓN INDUSTRIAL - ITM",
                                             "Tecnóloga en Gestión Empresarial",
                                             "TECNÓLOGO EN SISTEMAS DE INFORMACIÓN"});
    case 'T':
        return sena ? rng.Pick<std::string>({"Técnico en Mantenimiento Electromecánico - Sena",
                                             "técnico en soldadura sena",
                                             "TECNICO EN OPERACION DE MAQUINARIA - SENA"})
                    : rng.Pick<std::string>({"TÉCNICO PROFESIONAL EN ELECTRÓNICA INDUSTRIAL",
                                             "Técnica Profesional en Contabilidad",
                                             "TÉCNICO PROFESIONAL EN LOGÍSTICA"});
    case 'B':
        return rng.Pick<std::string>({"BACHILLER ACADÉMICO", "BACHILLER TÉCNICO INDUSTRIAL"});
    case 'S':
        return "BÁSICA PRIMARIA";
    // No level, or an unlisted letter, gives an empty title, which MakePerson records as having no
    // title.
    default:
        return "";
    }
}

// Draws an education level with the area's own distribution. The result 0 means none and ends up
// as NULL in bi_emple.
char RandomLevel(int area, SplitMix64& rng) {
    struct Mix {
        const char* levels;
        std::vector<double> weights;
    };
    // Rows follow the order of the Area enum, and each letter pairs with the weight at the same
    // position, so string and weights must keep equal lengths. For kOpe, B has 40 of 100, S has 20
    // and N, no level, has 15.
    static const Mix kMix[kAreaCount] = {
        {"MODR", {40, 40, 10, 10}},     {"ROGTB", {40, 15, 20, 15, 10}},
        {"RGTBO", {35, 25, 20, 15, 5}}, {"ROGT", {45, 25, 15, 15}},
        {"ROMDG", {45, 20, 20, 5, 10}}, {"BTGSN", {40, 15, 10, 20, 15}},
        {"BTSN", {50, 20, 15, 15}},     {"ROG", {40, 30, 30}},
    };
    const Mix& m = kMix[area];
    const char level = m.levels[rng.Weighted(m.weights)];
    return level == 'N' ? 0 : level;
}

// Returns the salary as a multiple of the minimum wage; the payroll multiplies it by each year's
// wage, so raises follow from the year alone. An apprentice's 1.0 is not used by the payroll,
// which pays by phase.
double SalaryFactor(int area, char type, bool integral, SplitMix64& rng) {
    if (type == 'S') return 1.0;
    // The payroll takes 70 % of an integral salary as contribution base, so this range spans its
    // limit of ten minimum wages: 13.5 gives 9.45, below it, and 20 gives 14, above it.
    if (integral) return rng.Real(13.5, 24.0);
    switch (area) {
    case kDir:
        return rng.Real(8.0, 12.0);
    case kAdm:
        return rng.Real(1.3, 4.5);
    case kMcd:
        return rng.Real(1.2, 5.0);
    case kCon:
        return rng.Real(1.8, 6.0);
    case kPro:
        return rng.Real(2.5, 9.0);
    case kOpe:
        return rng.Real(1.0, 1.9);
    case kLog:
        return rng.Real(1.0, 2.2);
    default:
        return rng.Real(2.0, 4.0);
    }
}

// Builds a six-character code: apprentices get APR100 to APR104, others the area's prefix with 101
// to 112. A draw of 7 in kOpe gives OPE107. The prefixes follow the order of the Area enum.
std::string PositionCode(int area, char type, SplitMix64& rng) {
    static const char* kPrefix[kAreaCount] = {"GER", "ADM", "VEN", "CON",
                                              "ING", "OPE", "BOD", "SST"};
    if (type == 'S') return "APR" + std::to_string(rng.Range(100, 104)).substr(0, 3);
    return std::string(kPrefix[area]) + std::to_string(100 + rng.Range(1, 12)).substr(0, 3);
}

// Both ends are included, hence the + 1. The first date must not be after the last, because the
// day count is converted to an unsigned number and a negative one would turn into a huge range.
CivilDate RandomDate(const CivilDate& from, const CivilDate& to, SplitMix64& rng) {
    return CivilDate::FromDays(from.Days() + static_cast<long>(rng.Below(static_cast<std::uint64_t>(
                                                 to.Days() - from.Days() + 1))));
}

// The first renewal date on or after a day: the last day of the anchor month, or with anchor 0
// the end of the half year.
CivilDate NextAnchor(const CivilDate& from, int anchor) {
    // From 15 August 2024 the June date is 30 June 2025 and the December date 31 December 2024, so
    // the earlier one, December, is returned.
    if (anchor == 0) return std::min(NextAnchor(from, 6), NextAnchor(from, 12));
    CivilDate end = CivilDate::EndOfMonth(from.year, anchor);
    // A day that is itself the anchor date is returned unchanged; only a later day moves on to the
    // next year.
    if (end < from) end = CivilDate::EndOfMonth(from.year + 1, anchor);
    return end;
}

// Fills in identity, education, salary and position. Hire and leave dates, renewal anchor,
// research fields and any overtime flag are left to PlanCompany, which must set the hire date
// before Contracts runs.
Person MakePerson(int area, char type, char sex, char nat, char level, bool sena, bool integral,
                  int year, std::set<std::int64_t>& used, SplitMix64& rng) {
    Person p;
    // Redraws until the code is new to this company's set. The ranges for women and men overlap,
    // but their bases differ by 10000000, which is not a multiple of 7, so a woman's code never
    // equals a man's and only repeats within one sex are redrawn. The lowest woman's code is
    // 1010000013.
    do {
        p.cod = (sex == 'F' ? 1010000000LL : 1020000000LL) +
                static_cast<std::int64_t>(rng.Below(9000000)) * 7 + 13;
    } while (!used.insert(p.cod).second);
    p.sex = sex;
    p.nat = nat;
    p.first = rng.Pick(sex == 'F' ? kWomen : kMen);
    p.last1 = nat == 'E' ? rng.Pick(kForeignSurnames) : rng.Pick(kSurnames);
    p.last2 = rng.Pick(kSurnames);
    p.area = area;
    p.type = type;
    p.integral = integral;
    p.level = level;
    // The age is reached in the demo year, so the birth year is simply year minus age: 30 in 2025
    // means born in 1995.
    const int age = type == 'S' ? rng.Range(17, 23) : rng.Range(22, 60);
    p.birth = RandomDate({year - age, 1, 1}, {year - age, 12, 28}, rng);
    p.title = Title(level, area, sena, rng);
    // The flag separates a title to write from a NULL one.
    p.has_title = level != 0 && !p.title.empty();
    // About three in ten people without a level carry this text as title, so a filled title does
    // not imply a level.
    if (level == 0 && rng.Chance(0.3)) {
        p.title = "NINGUNO";
        p.has_title = true;
    }
    p.factor = SalaryFactor(area, type, integral, rng);
    p.vacation_month = rng.Range(1, 12);
    // The main cost centre of the area is used seven times in ten; research and closed centres may
    // replace it later.
    p.cost_centre = rng.Chance(0.7) ? AreaOf(area).cost_centre : AreaOf(area).cost_centre2;
    p.position = PositionCode(area, type, rng);
    p.always_overtime = false;
    return p;
}

// Splits a person's employment into contracts: yearly contracts renewed on the anchor date
// (apprentices: a school phase and a practical phase). A contract counts in a year's head count
// when it ends in that year, so every year of the payroll has its contracts ending in it.
void Contracts(Plan& plan, int index, int& sequence) {
    // The reference stays valid because only plan.contracts grows here, never plan.people.
    const Person& p = plan.people[static_cast<std::size_t>(index)];
    const CivilDate horizon = plan.last_day();
    // Someone who stays gets contracts up to the first renewal date on or after the last payroll
    // day. For a demo year of 2025 that is 31 December 2026 with anchor 12, but 30 June 2027 with
    // anchor 6.
    const CivilDate end = p.leaves ? p.leave : NextAnchor(horizon, p.anchor);
    auto add = [&](const CivilDate& ingr, const CivilDate& deja, int phase) {
        Contract c;
        c.person = index;
        char buf[32];
        // The sequence is shared by the whole company and never restarts, so the number is unique
        // even between contracts starting in the same year. The first contract of the plan, if it
        // starts in 2024, is CT2024-00001.
        std::snprintf(buf, sizeof buf, "CT%04d-%05d", ingr.year % 10000, ++sequence);
        c.nro = buf;
        c.type = p.type;
        c.area = p.area;
        c.cost_centre = p.cost_centre;
        c.integral = p.integral;
        c.factor = p.factor;
        c.ingr = ingr;
        c.deja = deja;
        c.phase = phase;
        plan.contracts.push_back(c);
    };
    // Remembers where this person's contracts begin, for the check at the end.
    const std::size_t first = plan.contracts.size();
    // Only the randomly generated apprentices come this way. The core ones do not leave and take
    // the half-yearly loop below.
    if (p.type == 'S' && p.leaves) {
        // A year of apprenticeship: school phase, then practical phase.
        const CivilDate middle = p.hire.AddMonths(6);
        // Hired on 1 July 2024 and leaving on 30 June 2025, an apprentice has phase 1 until 31
        // December and phase 2 from 1 January. Someone leaving before the middle would get the
        // first contract alone, cut at the leaving date.
        add(p.hire, std::min(middle.AddDays(-1), end), 1);
        if (middle <= end) add(middle, end, 2);
    } else {
        // Before the payroll's first year only one contract is kept per person: the history.
        const CivilDate history_end =
            CivilDate::EndOfMonth(plan.year - 2, p.anchor ? p.anchor : 12);
        CivilDate start = p.hire;
        // A person hired in 2018 with anchor 12 and demo year 2025 gets one contract up to 31
        // December 2023 and yearly ones after it. Apprentices skip this, so each of their
        // contracts carries a phase.
        if (start <= history_end && p.type != 'S') {
            add(start, std::min(history_end, end), 0);
            start = history_end.AddDays(1);
        }
        int phase = 1;
        // Contracts join without gap or overlap, each starting the day after the previous one. The
        // stop is never before the start, so the loop moves forward until it passes the end.
        while (start <= end) {
            CivilDate stop = NextAnchor(start, p.anchor);
            if (end < stop) stop = end;
            add(start, stop, p.type == 'S' ? phase : 0);
            // Successive half-year contracts alternate between phases 1 and 2; for other staff the
            // value is ignored and 0 is stored.
            phase = phase == 1 ? 2 : 1;
            start = stop.AddDays(1);
        }
    }
    // Only the last contract ends because the person left; earlier ones ended by renewal. The size
    // check keeps the flag off another person's contract when none was added here.
    if (plan.contracts.size() > first) plan.contracts.back().by_leave = p.leaves;
}

} // namespace

// Number of people a plan with the core has at least, even when fewer employees are asked for.
int CoreSize() {
    return static_cast<int>(sizeof kCore / sizeof kCore[0]);
}

// Builds the people first, core before random staff, then everyone's regular contracts, and last
// the second contracts. Contracts refer to people by index, so people must not be reordered or
// removed once contracts exist. The generator is a copy, and the same arguments give the same plan
// as long as the draws keep their order.
Plan PlanCompany(int company, int employees, bool with_core, int year, SplitMix64 rng) {
    Plan plan;
    plan.company = company;
    plan.year = year;
    // Employee codes are unique within one company only, since the set lives for one call.
    std::set<std::int64_t> used;
    const CivilDate y0{year - 1, 1, 1};
    int index = 0;

    if (with_core) {
        for (const Slot& s : kCore) {
            Person p = MakePerson(s.area, s.type, s.sex, s.nat, s.level, s.sena != 0, s.integral,
                                  year, used, rng);
            p.role = s.role;
            p.project = s.role != 0;
            p.research_centre = s.role != 0;
            // Odd roles go to the first research centre and even ones to the second. The person's
            // centre is copied into the contracts, where WriteContractVariables checks it before
            // writing the role.
            if (p.research_centre) p.cost_centre = s.role % 2 ? kResearchCentre1 : kResearchCentre2;
            // Fixed overtime guarantees these lines in each month instead of leaving them to a
            // draw. Integral salaries and apprentices are excluded, as PayExtras would give them
            // none.
            p.always_overtime = !s.integral && s.type != 'S' && (s.area == kOpe || s.area == kPro);
            // In the payroll's three years without a break, renewed every 31 December
            // (apprentices every half year), so every month of both report years has them.
            p.hire = RandomDate({year - 9, 1, 1}, {year - 2, 11, 30}, rng);
            // Replaces the date drawn above. The short first contract ends on 31 December before
            // the payroll window, so each payroll year then has one half in phase 2 and one in
            // phase 1.
            if (s.type == 'S') p.hire = RandomDate({year - 2, 11, 1}, {year - 2, 12, 31}, rng);
            p.anchor = s.type == 'S' ? 0 : 12;
            plan.people.push_back(p);
            ++index;
        }
    }

    // In the order of the Area enum and adding up to 100, so each weight reads as a percentage: 45
    // % of the random staff are operators.
    static const std::vector<double> kAreaWeights = {3, 10, 10, 6, 15, 45, 7, 4};
    // Continues from the core's count, so the core takes up part of the requested number of
    // employees.
    while (index < employees) {
        const int area = static_cast<int>(rng.Weighted(kAreaWeights));
        const double s_share = area == kDir ? 0 : 0.08;
        const double f_share = area == kOpe ? 0.35 : 0.22;
        const double u = rng.Unit();
        // One draw decides the type by stacked shares. For kOpe, below 0.08 is S, from there to
        // 0.43 is F and the rest is I; for kDir the first share is 0, so it has no apprentices.
        const char type = u < s_share ? 'S' : u < s_share + f_share ? 'F' : 'I';
        const double women = area == kOpe || area == kLog ? 0.3 : area == kPro ? 0.45 : 0.6;
        const char sex = rng.Chance(women) ? 'F' : 'M';
        const char nat = rng.Chance(area == kPro ? 0.12 : 0.05) ? 'E' : 'C';
        // Apprentices draw only from levels that have a title, while the others follow the mix of
        // their area, which can give none.
        const char level = type == 'S' ? rng.Pick<char>({'B', 'T', 'G'}) : RandomLevel(area, rng);
        const bool sena = (level == 'G' || level == 'T') && rng.Chance(0.45);
        const bool integral =
            type == 'I' && (area == kDir || area == kPro) && rng.Chance(area == kDir ? 0.5 : 0.08);
        Person p = MakePerson(area, type, sex, nat, level, sena, integral, year, used, rng);
        // A few technologists and technicians keep their level but lose the title, so a level can
        // also come without one.
        if ((level == 'G' || level == 'T') && rng.Chance(0.06)) {
            p.title.clear();
            p.has_title = false;
        }
        // Random apprentices stay exactly one year: hired on 15 March 2024, they leave on 14 March
        // 2025. Setting leaves sends them to the two-phase branch of Contracts.
        if (type == 'S') {
            p.hire = RandomDate({year - 2, 7, 1}, {year + 1, 9, 30}, rng);
            p.leaves = true;
            p.leave = p.hire.AddMonths(12).AddDays(-1);
            p.anchor = 6;
        } else {
            // Three in four were hired before the payroll window opens and so have a history
            // contract or a running one; the rest join during it.
            p.hire = rng.Chance(0.75) ? RandomDate({year - 12, 1, 1}, {year - 2, 12, 31}, rng)
                                      : RandomDate(y0, {year + 1, 9, 30}, rng);
            p.anchor = rng.Chance(0.7) ? 12 : 6;
            if (rng.Chance(0.12)) {
                // The leaving date is at least 60 days after hiring and never before the window,
                // so each leaver appears in the payroll.
                const CivilDate from = std::max(p.hire.AddDays(60), y0);
                // Also keeps the range given to RandomDate in order, as its end is 31 December of
                // the same year.
                if (from < CivilDate{year + 1, 12, 1}) {
                    p.leaves = true;
                    p.leave = RandomDate(from, {year + 1, 12, 31}, rng);
                }
            }
            // Research: some production professionals and technicians.
            if (area == kPro && (level == 'D' || level == 'M' || level == 'O' || level == 'R') &&
                rng.Chance(0.15)) {
                // Doctorates and master's degrees get role 1, specialists and graduates role 2.
                // Those who miss the draw can still reach the last branch and get a project alone.
                p.role = level == 'D' || level == 'M' ? 1 : 2;
                p.project = p.research_centre = true;
                p.cost_centre = rng.Chance(0.5) ? kResearchCentre1 : kResearchCentre2;
            } else if ((area == kOpe || area == kPro) && (level == 'G' || level == 'T') &&
                       rng.Chance(0.06)) {
                p.role = 3;
                p.project = p.research_centre = true;
                p.cost_centre = kResearchCentre2;
            } else if (area == kPro && rng.Chance(0.05)) {
                // With role 0, this person gets a project record from WriteCurriculum but no role
                // row from WriteContractVariables.
                p.project = true; // takes part in a project from a production cost centre
            }
            // Has to come after the research branches, so that a research cost centre is never
            // overwritten.
            if (p.hire.year < year - 3 && !p.research_centre && rng.Chance(0.03))
                p.cost_centre = kClosedCentre; // contracts that kept a closed centre's code
        }
        plan.people.push_back(p);
        ++index;
    }

    // Passed by reference through all calls and used again for the second contracts, which keeps
    // the numbers unique across both groups.
    int sequence = 0;
    for (int i = 0; i < static_cast<int>(plan.people.size()); ++i)
        Contracts(plan, i, sequence);

    // Second, concurrent contracts: a half-time temporary position for a few months. The first
    // core employee has one in the demo year, so a head count meets an employee twice.
    for (int i = 0; i < static_cast<int>(plan.people.size()); ++i) {
        const Person& p = plan.people[static_cast<std::size_t>(i)];
        const bool core_first = with_core && i == 0;
        // The first core employee skips the draw and always goes on; others need to be neither
        // apprentice nor researcher, and then have a 4 % chance.
        if (!core_first && (p.type == 'S' || p.role != 0 || !rng.Chance(0.04))) continue;
        const int y = core_first ? year : rng.Chance(0.5) ? year : year + 1;
        const CivilDate from{y, rng.Range(2, 4), 1};
        // The start month is at most 4 and at most 6 months are added, so the end month never
        // passes October and the year needs no carry. A start on 1 March with 4 added ends on 31
        // July.
        const CivilDate to = CivilDate::EndOfMonth(y, from.month + rng.Range(3, 6));
        // The person must be employed for the whole period, otherwise no second contract is made.
        if (from < p.hire || (p.leaves && p.leave < to)) continue;
        Contract c;
        c.person = i;
        char buf[32];
        std::snprintf(buf, sizeof buf, "CT%04d-%05d", from.year % 10000, ++sequence);
        c.nro = buf;
        c.type = 'F';
        // Operators take their second contract in logistics, so it falls in another area than the
        // first; other staff stay in theirs.
        c.area = core_first ? kPro : p.area == kOpe ? kLog : p.area;
        c.cost_centre = AreaOf(c.area).cost_centre;
        // Half the main salary, but never under one minimum wage: 4.0 gives 2.0, while 1.5 gives
        // 1.0 and not 0.75. The contract is not integral even if the main one is.
        c.factor = std::max(1.0, p.factor * 0.5);
        c.ingr = from;
        c.deja = to;
        // The mark keeps the payroll from adding vacation or the December bonus twice, and keeps
        // the research role off this contract.
        c.second = true;
        plan.contracts.push_back(c);
    }
    return plan;
}

namespace {

// The employees: one row a person.
void WriteEmployees(Sink& out, const Plan& plan) {
    const Value e = Int(plan.company);
    const Value user = Text(kAuditUser);
    const Value stamp = CatalogueStamp(plan.year);
    out.Begin("bi_emple",
              {"cod_empr", "cod_empl", "nom_empl", "pri_apel", "seg_apel", "sex_empl", "nac_iona",
               "fec_naci", "for_acad", "tit_obte", "act_usua", "act_hora", "act_esta"});
    // A level of 0 is written as NULL by Char, and a person without a title gets NULL instead of
    // an empty text.
    for (const Person& p : plan.people)
        out.Row({e, Int(p.cod), Text(p.first), Text(p.last1), Text(p.last2), Char(p.sex),
                 Char(p.nat), Day(p.birth), Char(p.level), p.has_title ? Text(p.title) : Null(),
                 user, stamp, Text("A")});
    out.End();
}

// The contracts, with the salary of the year each starts in.
void WriteContracts(Sink& out, const Plan& plan) {
    const Value e = Int(plan.company);
    const Value user = Text(kAuditUser);
    // The row below is positional, so a column added, dropped or moved here needs the same change
    // there.
    out.Begin("nm_contr",
              {"cod_empr", "cod_empl", "nro_cont", "tip_cont", "tip_remu", "por_remu", "man_turn",
               "rot_turn", "cod_turn", "cod_gtur", "tip_sala", "fec_cont", "fec_ingr", "fec_venc",
               "tip_rete", "ind_sind", "cod_carg", "cod_esca", "cod_cenp", "cod_ccos", "for_pago",
               "mar_tarj", "ind_acti", "cod_mdej", "res_deja", "fec_deja", "cod_tnom", "cod_gpro",
               "tip_pens", "reg_cesa", "fec_vaca", "fec_anti", "sue_basi", "fec_suel", "obs_erva",
               "act_usua", "act_hora", "act_esta", "pen_tipo", "cod_pens", "pen_comp", "est_pens",
               "tip_coti", "CAS_CONT", "COD_CARE", "DIA_CONF", "MOD_PENS", "REG_SALA", "SUS_PATR",
               "TIP_VILA"});
    for (const Contract& c : plan.contracts) {
        const Person& p = plan.people[static_cast<std::size_t>(c.person)];
        // The wage is looked up only for the three payroll years: with demo year 2025, a contract
        // started in 2018 shows the 2024 salary.
        const int salary_year = std::clamp(c.ingr.year, plan.year - 1, plan.year + 1);
        const std::int64_t salary =
            std::llround(c.factor * static_cast<double>(MinimumWage(salary_year)) / 1000) * 1000;
        // Active: the contract in force when the payroll's last year closes.
        const bool ongoing = !c.by_leave && !(c.deja < plan.last_day());
        // Leaving takes precedence, then the fixed terms of second and apprentice contracts;
        // whatever remains counts as renewed. The reason is written for active contracts too.
        const char* reason = c.by_leave ? "RETVO" : c.second || c.type == 'S' ? "TERPZ" : "RENOV";
        std::string note = c.second        ? "CONTRATO ADICIONAL MEDIO TIEMPO"
                           : c.type == 'S' ? (c.phase == 2 ? "APRENDIZ ETAPA PRODUCTIVA"
                                                           : "APRENDIZ ETAPA LECTIVA")
                                           : "";
        out.Row({e,
                 Int(p.cod),
                 Text(c.nro),
                 Char(c.type),
                 Text("M"),
                 100.0,
                 Text("N"),
                 Text("N"),
                 Int(1),
                 Int(1),
                 Text(c.integral ? "I" : "F"),
                 Day(c.ingr),
                 Day(c.ingr),
                 c.type == 'I' ? Null() : Day(c.deja),
                 Text("1"),
                 Text("N"),
                 Text(p.position.substr(0, 6)),
                 Text("E" + std::to_string(10 + c.area) + "01"),
                 Int(1),
                 Int(c.cost_centre),
                 Text("C"),
                 Text(c.area == kOpe ? "S" : "N"),
                 Text(ongoing ? "A" : "I"),
                 Text(reason),
                 Null(),
                 Day(c.deja),
                 Int(1),
                 Int(1),
                 Text("1"),
                 Text(c.integral ? "I" : "N"),
                 Day(CivilDate{c.ingr.year, p.vacation_month, 1}),
                 Day(p.hire),
                 static_cast<double>(salary),
                 Day(c.ingr),
                 note.empty() ? Null() : Text(note),
                 user,
                 Day(c.ingr),
                 Text("A"),
                 Int(c.type == 'S' ? 19 : 1),
                 Int(c.type == 'S' ? 0 : 1 + c.person % 5),
                 Text("N"),
                 Text("A"),
                 Text(c.type == 'S' ? "9" : "1"),
                 Int(0),
                 Text(AreaOf(c.area).code),
                 Int(0),
                 Int(1),
                 Text(c.integral ? "I" : "O"),
                 Text("N"),
                 Text(c.type == 'I' ? "INDEF" : "FIJO")});
    }
    out.End();
}

// Contract variables: the working day and the uniform for everyone; the research role for
// the contracts of the research cost centres. No other variable takes a value '1'..'4', so
// the role counts see only roles.
void WriteContractVariables(Sink& out, const Plan& plan, SplitMix64& rng) {
    // The generator comes by reference, so the draws made here decide where WriteCurriculum and
    // WriteStudies start.
    const Value e = Int(plan.company);
    const Value user = Text(kAuditUser);
    out.Begin("nm_decon", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_VARI", "VAL_VARI", "act_usua",
                           "act_hora", "act_esta"});
    for (const Contract& c : plan.contracts) {
        const Person& p = plan.people[static_cast<std::size_t>(c.person)];
        const Value cod = Int(p.cod);
        const Value nro = Text(c.nro);
        // Only contracts in kOpe draw a shift; the others are always daytime and use no random
        // number. The area is the contract's, so an operator's second contract in logistics is
        // daytime.
        out.Row({e, cod, nro, Text("JORNADA"),
                 Text(c.area == kOpe ? rng.Pick<std::string>({"DIURNA", "MIXTA", "NOCTURNA"})
                                     : "DIURNA"),
                 user, Day(c.ingr), Text("A")});
        out.Row({e, cod, nro, Text("DOTACION"), Text(c.factor <= 2 ? "S" : "N"), user, Day(c.ingr),
                 Text("A")});
        // A person with several regular contracts gets the role on each of them.
        if (p.role != 0 && !c.second &&
            (c.cost_centre == kResearchCentre1 || c.cost_centre == kResearchCentre2))
            out.Row({e, cod, nro, Text("ROLINV"), Text(std::to_string(p.role)), user, Day(c.ingr),
                     Text("A")});
    }
    out.End();
}

// Curriculum records; the project records make research personnel.
void WriteCurriculum(Sink& out, const Plan& plan, SplitMix64& rng) {
    const Value e = Int(plan.company);
    const Value user = Text(kAuditUser);
    const Value stamp = CatalogueStamp(plan.year);
    static const std::vector<std::string> kProjects = {
        "DESARROLLO DE RECUBRIMIENTOS BIODEGRADABLES",
        "OPTIMIZACIÓN DEL PROCESO DE EXTRUSIÓN DE PELÍCULA",
        "SENSÓRICA IOT PARA EL CONTROL DE LA PLANTA",
        "ADHESIVOS BASE AGUA DE BAJO OLOR",
        "RECUPERACIÓN DE SOLVENTES EN LÍNEA",
        "EMPAQUE ACTIVO PARA ALIMENTOS"};
    struct Record {
        std::int64_t cod;
        int number;
        char kind;
        std::string text;
        CivilDate date;
    };
    // Collected first because two tables need them: bi_hvext takes all records and bi_proyl only
    // the projects, with the same number linking the two.
    std::vector<Record> records;
    // Runs through the whole company and not per person, since bi_proyl identifies a record by
    // this number without the employee's code.
    int number = 0;
    for (const Person& p : plan.people) {
        // The first project starts no later than June of the year before the demo year. A possible
        // second one may start up to June of the demo year itself.
        if (p.project) {
            records.push_back({p.cod, ++number, 'P', rng.Pick(kProjects),
                               RandomDate({plan.year - 3, 1, 1}, {plan.year - 1, 6, 30}, rng)});
            if (rng.Chance(0.4))
                records.push_back({p.cod, ++number, 'P', rng.Pick(kProjects),
                                   RandomDate({plan.year - 1, 1, 1}, {plan.year, 6, 30}, rng)});
        }
        // People with a project always get one further record, work experience or certification,
        // and others one time in five.
        if (p.project || rng.Chance(0.2))
            records.push_back({p.cod, ++number, rng.Chance(0.7) ? 'E' : 'I',
                               rng.Chance(0.5) ? "EXPERIENCIA LABORAL EN EL SECTOR MANUFACTURERO"
                                               : "CERTIFICACIÓN DE IDIOMA INGLÉS B2",
                               RandomDate({plan.year - 10, 1, 1}, {plan.year - 2, 12, 31}, rng)});
    }
    out.Begin("bi_hvext", {"cod_empr", "cod_empl", "rmt_hvex", "tip_regi", "des_regi", "fec_regi",
                           "act_usua", "act_hora", "act_esta"});
    for (const Record& r : records)
        out.Row({e, Int(r.cod), Int(r.number), Char(r.kind), Text(r.text), Day(r.date), user, stamp,
                 Text("A")});
    out.End();
    out.Begin("bi_proyl", {"cod_empr", "rmt_hvex", "nom_proy", "tip_proy", "fec_inic", "fec_fina",
                           "act_usua", "act_hora", "act_esta"});
    for (const Record& r : records) {
        // Experience and certification records have no project row.
        if (r.kind != 'P') continue;
        // The end date lies 18 to 48 months after the start, so a project begun on 1 March 2023
        // ends between September 2024 and March 2027.
        out.Row({e, Int(r.number), Text(r.text), Char(rng.Pick<char>({'I', 'D', 'N'})), Day(r.date),
                 Day(r.date.AddMonths(rng.Range(18, 48))), user, stamp, Text("A")});
    }
    out.End();
}

// Studies: a university degree for every level from university up, and the postgraduate
// studies of the level.
void WriteStudies(Sink& out, const Plan& plan, SplitMix64& rng) {
    const Value e = Int(plan.company);
    const Value user = Text(kAuditUser);
    const Value stamp = CatalogueStamp(plan.year);
    // Both places that pick from this list draw below 7, its length, so that number must change
    // along with the list.
    static const char* kInstitutions[] = {"UNIVERSIDAD NACIONAL DE COLOMBIA",
                                          "UNIVERSIDAD DE LOS ANDES",
                                          "UNIVERSIDAD DEL VALLE",
                                          "UNIVERSIDAD DE ANTIOQUIA",
                                          "PONTIFICIA UNIVERSIDAD JAVERIANA",
                                          "UNIVERSIDAD INDUSTRIAL DE SANTANDER",
                                          "UNIVERSIDAD EAFIT"};
    out.Begin("bi_edfor", {"cod_empr", "cod_empl", "rmt_edfo", "mod_acad", "COD_PROF", "nom_inst",
                           "fec_grad", "act_usua", "act_hora", "act_esta"});
    for (const Person& p : plan.people) {
        const char l = p.level;
        // Below university level, half of the technologists and technicians get a single technical
        // study; people with secondary, primary or no schooling get no row.
        if (l != 'D' && l != 'M' && l != 'O' && l != 'R') {
            if ((l == 'G' || l == 'T') && rng.Chance(0.5))
                out.Row(
                    {e, Int(p.cod), Int(1), Text("TE"),
                     Text(p.area == kLog ? "TE00102" : "TE00101"),
                     Text(kInstitutions[rng.Below(7)]),
                     Day(RandomDate({p.birth.year + 20, 1, 1}, {p.birth.year + 22, 12, 31}, rng)),
                     user, stamp, Text("A")});
            continue;
        }
        std::string degree;
        // The profession code follows the person's area and is drawn independently of the title
        // text. Production, operations and logistics share the default list.
        switch (p.area) {
        case kAdm:
        case kDir:
            degree = rng.Chance(0.5) ? "PR00104" : "PR00102";
            break;
        case kCon:
            degree = "PR00105";
            break;
        case kMcd:
            degree = "PR00109";
            break;
        case kSst:
            degree = "PR00110";
            break;
        default:
            degree = rng.Pick<std::string>(
                {"PR00101", "PR00102", "PR00103", "PR00106", "PR00107", "PR00108"});
        }
        int n = 0;
        CivilDate grad = RandomDate({p.birth.year + 22, 1, 1}, {p.birth.year + 24, 12, 31}, rng);
        // Captures the counter and the date by reference: each call numbers the next study from 1
        // and then moves the date 18 to 40 months on, so a person's studies are in order of
        // graduation.
        auto study = [&](const char* modality, const std::string& profession) {
            out.Row({e, Int(p.cod), Int(++n), Text(modality), Text(profession),
                     Text(kInstitutions[rng.Below(7)]), Day(grad), user, stamp, Text("A")});
            grad = grad.AddMonths(rng.Range(18, 40));
        };
        // Comes first for all four levels. A specialist then has PR and ES, a master PR and MA,
        // and a doctor PR, MA and DO.
        study("PR", degree);
        if (l == 'O')
            study("ES", rng.Pick<std::string>({"ES00101", "ES00102", "ES00103", "ES00104"}));
        if (l == 'M' || l == 'D')
            study("MA", rng.Pick<std::string>({"MA00101", "MA00102", "MA00103", "MA00104"}));
        if (l == 'D') study("DO", rng.Pick<std::string>({"DO00101", "DO00102", "DO00103"}));
    }
    out.End();
}

} // namespace

// Employees and contracts need no random numbers. The last three writers share this function's own
// copy of the generator, so swapping them, or adding a draw to one, changes the data of those that
// follow.
void WriteStaff(Sink& out, const Plan& plan, SplitMix64 rng) {
    WriteEmployees(out, plan);
    WriteContracts(out, plan);
    WriteContractVariables(out, plan, rng);
    WriteCurriculum(out, plan, rng);
    WriteStudies(out, plan, rng);
}

} // namespace db::demo
