// Three years of payroll of a demo company (accumulated values, social-security lines,
// payroll contributions) and its training plans.

#include "db/demo_model.h"

#include <algorithm>
#include <cmath>

namespace db::demo {

namespace {

// Rounds to the nearest whole peso, halves away from zero: 1234.5 becomes 1235.
std::int64_t Pesos(double v) {
    return std::llround(v);
}

// Social-security and payroll contributions are settled in whole hundreds, rounded up.
std::int64_t Hundreds(double v) {
    // The small subtraction absorbs floating-point noise, so an amount that is already a whole
    // hundred is not lifted to the next one: 12300 stays 12300, 12301 becomes 12400 and 0 stays 0.
    return static_cast<std::int64_t>(std::ceil(v / 100 - 1e-9)) * 100;
}

// Days of a month a contract covers, counted in the commercial calendar of 30-day months.
int CommercialDays(const Contract& c, int year, int month) {
    const CivilDate first{year, month, 1};
    const CivilDate last = CivilDate::EndOfMonth(year, month);
    // No overlap with the month gives 0. Past this test the contract touches the month, so only
    // its own first and last days can shorten the 30.
    if (c.deja < first || last < c.ingr) return 0;
    const int from = c.ingr < first ? 1 : c.ingr.day;
    const CivilDate stop = c.deja < last ? c.deja : last;
    // A contract that reaches the month's last day counts to day 30 whatever the month's length,
    // so a full February gives 30 - 1 + 1 = 30 days. One that starts on the 16th and runs on gives
    // 15, and one that ends on 27 February gives 27.
    const int to = stop == last ? 30 : std::min(stop.day, 30);
    // A start on the 31st is taken as day 30, which still yields one day instead of none.
    return std::max(0, to - std::min(from, 30) + 1);
}

// Areas whose staff can earn overtime in PayExtras. Title in demo_staff.cpp keeps its own, wider
// list of production areas.
bool Production(int area) {
    return area == kPro || area == kOpe || area == kLog;
}

// One nm_acumu line without its key columns. The quantity holds hours on overtime lines, and days
// holds the days a line is calculated on; each is Null where it does not apply.
struct AcumuRow {
    int code;
    std::int64_t value;
    Value quantity;
    Value days;
};

// The month's overtime, commission and vacation lines, each added to the month's earnings.
void PayExtras(std::vector<AcumuRow>& lines, double& earned, const Contract& c, const Person& p,
               double salary, int m, int days, SplitMix64& rng) {
    const bool apprentice = c.type == 'S';
    // The flag is tested before the draw, so people with always_overtime get these lines in each
    // month and use up no random number here.
    if (!apprentice && !c.integral && Production(c.area) &&
        (p.always_overtime || rng.Chance(0.45))) {
        // The hourly value comes from the full monthly salary, not the prorated one. With a salary
        // of 2400000 it is 10000, and 10 daytime hours at 1.25 give 125000.
        const double hourly = salary / 240;
        const int h = rng.Range(4, 24);
        lines.push_back({kExtraDiurna, Pesos(hourly * 1.25 * h), Int(h), Null()});
        // The unrounded amount goes into the earnings while the line holds whole pesos, so the two
        // can differ by a fraction of a peso.
        earned += hourly * 1.25 * h;
        if (rng.Chance(0.25)) {
            const int n = rng.Range(2, 12);
            lines.push_back({kExtraNocturna, Pesos(hourly * 1.75 * n), Int(n), Null()});
            earned += hourly * 1.75 * n;
        }
        if (rng.Chance(0.25)) {
            const int d = rng.Range(8, 16);
            lines.push_back({kDominical, Pesos(hourly * 1.8 * d), Int(d), Null()});
            earned += hourly * 1.8 * d;
        }
    }
    // Commission is rounded up to hundreds before it is added, so here the line and the earnings
    // agree exactly.
    if (!apprentice && c.area == kMcd && rng.Chance(0.7)) {
        const std::int64_t commission = Hundreds(salary * rng.Real(0.03, 0.2));
        lines.push_back({kComision, commission, Null(), Null()});
        earned += static_cast<double>(commission);
    }
    // Needs at least 15 paid days in the person's vacation month. A concurrent second contract is
    // left out, so the person does not get the line twice.
    if (!apprentice && m == p.vacation_month && days >= 15 && !c.second) {
        // The vacation line leaves earned unchanged, so it does not raise the contribution base.
        lines.push_back({kVacaciones, Pesos(salary / 30 * 15), Null(), Int(15)});
    }
}

// The columns that start every contribution row of one contract's month.
struct RowKey {
    // The end_day is the calendar end of the month even when the contract stops earlier; the
    // nm_acumu lines carry the actual pay date instead.
    Value e, cod, nro, end_day, user, stamp;
};

// The month's social-security row and its contribution rows, kept for their tables.
void Contributions(std::vector<std::vector<Value>>& autol, std::vector<std::vector<Value>>& propa,
                   const RowKey& k, const Contract& c, int days, int m, double ibc, double wage,
                   double share) {
    const bool apprentice = c.type == 'S';
    // Employers with wages below ten minimum wages pay no health, SENA or ICBF
    // contributions for them (Law 1607 of 2012); apprentices carry health and
    // occupational risk on the minimum wage only.
    const bool high = ibc >= 10 * wage * share;
    // The limit above shrinks with the days worked, so half a month is compared with five minimum
    // wages, not ten. Below it the employer's health amount is 0, but the row is still written.
    const double health = apprentice ? 0.125 * wage * share : high ? 0.085 * ibc : 0;
    const double pension = apprentice ? 0 : 0.12 * ibc;
    // An apprentice has occupational risk only in phase 2; other staff use the rate of the
    // contract's area, not of the person's.
    const double risk =
        apprentice ? (c.phase == 2 ? 0.00522 * wage * share : 0) : AreaOf(c.area).arl_rate * ibc;
    // Values are positional and must follow the nm_autol column list given to Begin in
    // WritePayroll. The same holds for the rows below and nm_propa.
    autol.push_back({k.e, k.cod, k.nro, k.end_day, Text("N"), Int(days), Int(Hundreds(ibc)),
                     Int(Hundreds(health)), Int(Hundreds(pension)), Int(Hundreds(risk)), k.user,
                     k.stamp, Text("A")});
    // Apprentices get no nm_propa rows at all. For others with a base of 20000000 in a full month
    // that passes the limit, the three rows are 800000, 400000 and 600000.
    if (!apprentice) {
        propa.push_back({k.e, k.cod, k.nro, k.end_day, Int(kAporteCaja), Text("A"),
                         Int(Hundreds(0.04 * ibc)), k.user, k.stamp, Text("A")});
        if (high) {
            propa.push_back({k.e, k.cod, k.nro, k.end_day, Int(kAporteSena), Text("A"),
                             Int(Hundreds(0.02 * ibc)), k.user, k.stamp, Text("A")});
            propa.push_back({k.e, k.cod, k.nro, k.end_day, Int(kAporteIcbf), Text("A"),
                             Int(Hundreds(0.03 * ibc)), k.user, k.stamp, Text("A")});
        }
        // December's provision for the coming settlement: provisional, not applied.
        if (m == 12)
            propa.push_back({k.e, k.cod, k.nro, k.end_day, Int(kAporteCaja), Text("P"),
                             Int(Hundreds(0.042 * ibc)), k.user, k.stamp, Text("A")});
    }
}

} // namespace

// Walks each contract month by month through the three years around plan.year, writing nm_acumu
// directly and the two buffered tables afterwards. The generator is taken by value, so draws made
// here do not move the caller's. Changing the number or order of draws changes the amounts of all
// later months.
void WritePayroll(Sink& out, const Plan& plan, SplitMix64 rng) {
    const Value e = Int(plan.company);
    const Value user = Text("NOMINA");
    const CivilDate window_start = plan.first_month();
    const CivilDate window_end = plan.last_day();

    // Reused for each month and cleared before the first line is added.
    std::vector<AcumuRow> lines;

    // Three tables are filled in one pass over the contracts; the social-security and
    // contribution rows wait here so that each table is written as one block.
    std::vector<std::vector<Value>> autol;
    std::vector<std::vector<Value>> propa;

    out.Begin("nm_acumu", {"cod_empr", "cod_empl", "nro_cont", "cod_conc", "fec_acum", "val_acum",
                           "can_acum", "num_dias", "act_usua", "act_hora", "act_esta"});
    for (const Contract& c : plan.contracts) {
        // Contracts wholly outside the window, such as a history contract that ended before it,
        // produce no rows.
        if (c.deja < window_start || window_end < c.ingr) continue;
        const Person& p = plan.people[static_cast<std::size_t>(c.person)];
        const Value cod = Int(p.cod);
        const Value nro = Text(c.nro);
        const bool apprentice = c.type == 'S';
        // Gates the service bonus, severance and severance interest: neither apprentices nor
        // integral salaries receive them.
        const bool benefits = !apprentice && !c.integral;
        // Both counters can start at 0 even for a contract older than the window: the window opens
        // on 1 January, and December is where each of them is settled and reset.
        int semester_days = 0;
        int year_days = 0;
        const CivilDate from = std::max(c.ingr, window_start);
        const CivilDate to = std::min(c.deja, window_end);
        // Steps over first days of months, so a contract that starts on the 20th still has its
        // starting month visited.
        for (CivilDate month{from.year, from.month, 1}; !(to < month); month = month.AddMonths(1)) {
            const int y = month.year, m = month.month;
            const int days = CommercialDays(c, y, m);
            if (days == 0) continue;
            const CivilDate month_end = CivilDate::EndOfMonth(y, m);
            // A contract ending on 15 June is paid on 15 June, and that month is its final one. An
            // end on the month's last day also makes the month final.
            const CivilDate pay = c.deja < month_end ? c.deja : month_end;
            const bool final_month = !(month_end < c.deja);
            const double wage = static_cast<double>(MinimumWage(y));
            const double share = days / 30.0;
            // Apprentices are paid from the phase and not from the factor. For others the wage of
            // the month's own year applies, so a contract that crosses a new year is raised in
            // January; rounding to the nearest thousand matches WriteContracts.
            const double salary =
                apprentice ? (c.phase == 1 ? 0.75 : 1.0) * wage
                           : static_cast<double>(std::llround(c.factor * wage / 1000) * 1000);
            // The limit of two minimum wages is tested on the full monthly salary, so a short
            // month does not bring in a higher earner.
            const bool transport_right = !c.integral && (apprentice || salary <= 2 * wage);
            const double transport = transport_right ? TransportAllowance(y) * share : 0;
            lines.clear();

            const std::int64_t base = Pesos(salary * share);
            lines.push_back({apprentice   ? kApoyoAprendiz
                             : c.integral ? kIntegral
                                          : kSueldo,
                             base, Null(), Int(days)});
            // Only salary, overtime and commission reach earned. Transport, food and the December
            // bonus are paid as lines but stay out of the contribution base.
            double earned = static_cast<double>(base);
            if (transport > 0) lines.push_back({kTransporte, Pesos(transport), Null(), Null()});
            if (!apprentice && !c.integral && (c.area == kOpe || c.area == kLog))
                lines.push_back({kAlimentacion, Hundreds(0.05 * wage * share), Null(), Null()});
            // Has to run before the contribution base is worked out, because it raises earned.
            PayExtras(lines, earned, c, p, salary, m, days, rng);
            semester_days += days;
            year_days += days;
            // Uses the whole month's salary and allowance; the day counters do the prorating.
            const double benefit_base = salary + (transport_right ? TransportAllowance(y) : 0);
            if (benefits && (m == 6 || m == 12 || final_month)) {
                // A contract from 1 April to 31 December gets 90/360 of the base in June and
                // 180/360 in December.
                lines.push_back({kPrima, Pesos(benefit_base * semester_days / 360), Null(),
                                 Int(semester_days)});
                semester_days = 0;
            }
            if (benefits && (m == 12 || final_month)) {
                // A full year of 360 days gives one month's base. With a base of 2400000 and 180
                // days, severance is 1200000 and its interest 1200000 * 0.12 * 180 / 360 = 72000.
                const double severance = benefit_base * year_days / 360;
                lines.push_back({kCesantias, Pesos(severance), Null(), Int(year_days)});
                lines.push_back({kIntCesantias, Pesos(severance * 0.12 * year_days / 360), Null(),
                                 Int(year_days)});
                year_days = 0;
            }
            if (!apprentice && m == 12 && !c.second && rng.Chance(0.6))
                lines.push_back(
                    {kBonificacion, Hundreds(salary * rng.Real(0.1, 0.3)), Null(), Null()});

            // Contribution base: the salary part of the month's earnings, 70 % of an integral
            // salary, never below the minimum wage for the days.
            double ibc = c.integral ? 0.7 * static_cast<double>(base) : earned;
            // With 15 days the floor is half the minimum wage.
            ibc = std::max(ibc, wage * share);
            if (!apprentice) {
                lines.push_back({kSaludEmpleado, Hundreds(0.04 * ibc), Null(), Null()});
                lines.push_back({kPensionEmpleado, Hundreds(0.04 * ibc), Null(), Null()});
            }

            const Value pay_day = Day(pay);
            const Value stamp = Text(pay.Text() + " 18:00:00");
            for (const AcumuRow& l : lines)
                out.Row({e, cod, nro, Int(l.code), pay_day, Int(l.value), l.quantity, l.days, user,
                         stamp, Text("A")});

            // Runs after the base is final, and for apprentices too, who get a social-security row
            // but had no deductions above.
            Contributions(autol, propa, {e, cod, nro, Day(month_end), user, stamp}, c, days, m, ibc,
                          wage, share);
        }
    }
    out.End();

    out.Begin("nm_autol",
              {"cod_empr", "cod_empl", "nro_cont", "fec_proc", "tip_plan", "dia_arps", "ibc_sals",
               "csa_patr", "cop_patr", "car_patr", "act_usua", "act_hora", "act_esta"});
    for (const auto& row : autol)
        out.Row(row);
    out.End();
    out.Begin("nm_propa", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "FEC_LIQU", "COD_CONC", "IND_PROV",
                           "VAL_LIQU", "act_usua", "act_hora", "act_esta"});
    for (const auto& row : propa)
        out.Row(row);
    out.End();
}

// Writes the courses of the three years first and keeps the attendees aside, because fd_dplin can
// only begin once fd_plcur has ended.
void WriteTraining(Sink& out, const Plan& plan, SplitMix64 rng) {
    const Value e = Int(plan.company);
    const Value user = Text(kAuditUser);
    struct Course {
        const char* modality;
        int count;
        int min_people, max_people;
        std::vector<std::string> names;
    };
    // Each entry gives the modality, the courses per year, the range of employees invited and the
    // names to pick from. The overrunning course below takes the entry at index 2, so reordering
    // the list changes which kind that is.
    const std::vector<Course> kinds = {
        {"DO", 1, 1, 2, {"COFINANCIACIÓN DOCTORADO EN INGENIERÍA", "APOYO DOCTORAL EN CIENCIAS"}},
        {"MA",
         2,
         2,
         3,
         {"BECA PARCIAL MAESTRÍA EN INGENIERÍA INDUSTRIAL",
          "AUXILIO EDUCATIVO MAESTRÍA EN ADMINISTRACIÓN"}},
        {"ES",
         3,
         4,
         10,
         {"CURSO ESPECIALIZADO EN LEAN MANUFACTURING",
          "BUENAS PRÁCTICAS DE MANUFACTURA - NIVEL AVANZADO",
          "SEGURIDAD EN TRABAJO EN ALTURAS - COORDINADORES", "METROLOGÍA INDUSTRIAL APLICADA"}},
        {"PR",
         2,
         2,
         4,
         {"AUXILIO EDUCATIVO PREGRADO EN INGENIERÍA INDUSTRIAL",
          "AUXILIO EDUCATIVO PREGRADO EN CONTADURÍA"}},
        {"TE", 1, 2, 4, {"TECNOLOGÍA EN PRODUCCIÓN INDUSTRIAL - CONVENIO"}},
        {"TL", 1, 3, 6, {"TÉCNICO LABORAL EN OPERACIÓN DE MONTACARGAS"}},
    };
    struct Line {
        int plan, course, number;
        char kind;
        std::int64_t id;
    };
    std::vector<Line> attendees;

    out.Begin("fd_plcur", {"COD_EMPR", "RMT_PARA", "RMT_PLCU", "NOM_CURS", "FEC_INIC", "FEC_FINA",
                           "COD_MODI", "act_usua", "act_hora", "act_esta"});
    for (int y = plan.year - 1; y <= plan.year + 1; ++y) {
        // Plans are numbered 1 to 3: for a demo year of 2025, 2024 is plan 1 and 2026 is plan 3.
        const int plan_number = y - plan.year + 2;
        int course = 0;
        auto add = [&](const Course& kind, const CivilDate& start, const CivilDate& finish) {
            ++course;
            out.Row({e, Int(plan_number), Int(course), Text(rng.Pick(kind.names)), Day(start),
                     Day(finish), Text(kind.modality), user, Text(start.Text() + " 08:00:00"),
                     Text("A")});
            // Employees whose employment overlaps the course: hired by its last day and not gone
            // before its first.
            std::vector<std::int64_t> eligible;
            for (const Person& p : plan.people)
                if (!(finish < p.hire) && (!p.leaves || !(p.leave < start)))
                    eligible.push_back(p.cod);
            int wanted = rng.Range(kind.min_people, kind.max_people);
            int number = 0;
            // Each person picked is removed, so nobody attends the same course twice. In a small
            // company the list can run out before the wanted number is reached.
            while (wanted-- > 0 && !eligible.empty()) {
                const std::size_t at = static_cast<std::size_t>(rng.Below(eligible.size()));
                attendees.push_back({plan_number, course, ++number, 'E', eligible[at]});
                eligible.erase(eligible.begin() + static_cast<long>(at));
            }
            // Instructors and external guests are listed too; only employees count.
            if (std::string(kind.modality) == "ES" || std::string(kind.modality) == "TL") {
                // Numbering continues after the employees, so the line number stays unique within
                // the course.
                attendees.push_back({plan_number, course, ++number, 'I',
                                     79000000 + static_cast<std::int64_t>(rng.Below(999999))});
                if (rng.Chance(0.5))
                    attendees.push_back({plan_number, course, ++number, 'X',
                                         52000000 + static_cast<std::int64_t>(rng.Below(999999))});
            }
        };
        for (const Course& kind : kinds) {
            for (int i = 0; i < kind.count; ++i) {
                // Starts between 15 January and 199 days later, early August, so the cap at 15
                // December below always falls after the start.
                const CivilDate start = CivilDate::FromDays(CivilDate{y, 1, 15}.Days() +
                                                            static_cast<long>(rng.Below(200)));
                CivilDate finish = start.AddDays(rng.Range(20, 140));
                const CivilDate limit{y, 12, 15};
                if (limit < finish) finish = limit;
                add(kind, start, finish);
            }
        }
        // A course that runs into the next year: it counts in neither year.
        add(kinds[2], CivilDate{y, 10, 1}.AddDays(rng.Range(0, 20)),
            CivilDate{y + 1, 3, rng.Range(1, 28)});
    }
    out.End();

    out.Begin("fd_dplin", {"COD_EMPR", "RMT_PARA", "RMT_PLCU", "RMT_DPLI", "TIP_ASIS", "IDE_NTIF",
                           "act_usua", "act_hora", "act_esta"});
    for (const Line& l : attendees)
        out.Row({e, Int(l.plan), Int(l.course), Int(l.number), Char(l.kind), Int(l.id), user,
                 CatalogueStamp(plan.year + 1), Text("A")});
    out.End();
}

} // namespace db::demo
