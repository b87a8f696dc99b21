#include "db/demo_generator.h"

#include "db/demo_model.h"
#include "platform/rtl/exceptions.h"

#include <string>

namespace db {

int DemoGenerator::MinEmployees() {
    return demo::CoreSize();
}

DemoGenerator::DemoGenerator(const DemoOptions& options) : options_(options) {
    if (options.employees < MinEmployees() || options.employees > kMaxEmployees)
        throw rtl::Exception("the number of employees must lie between " +
                             std::to_string(MinEmployees()) + " and " +
                             std::to_string(kMaxEmployees));
    if (options.year < kMinYear || options.year > kMaxYear)
        throw rtl::Exception("the year must lie between " + std::to_string(kMinYear) + " and " +
                             std::to_string(kMaxYear));
}

DemoSummary DemoGenerator::Generate(DemoWriter& writer) const {
    DemoSummary summary;
    demo::Sink out(writer, summary);
    const int year = options_.year;
    SplitMix64 root(options_.seed);

    demo::WritePlaces(out, year);
    demo::WritePrograms(out, year);
    demo::WriteCompanies(out, year);

    // Company 1 is the main demo company; 2 and 3 are small and show that every query keeps
    // to its company.
    struct Company {
        int code;
        int employees;
        bool core;
    };
    const Company companies[] = {{1, options_.employees, true}, {2, 30, false}, {3, 15, false}};
    for (const Company& c : companies) {
        // Each company and each table group draws from its own stream: changing the size of
        // one company leaves the others unchanged.
        SplitMix64 company_rng = root.Fork(static_cast<std::uint64_t>(c.code));
        demo::WriteCatalogues(out, c.code, year);
        const demo::Plan plan =
            demo::PlanCompany(c.code, c.employees, c.core, year, company_rng.Fork(1));
        demo::WriteStaff(out, plan, company_rng.Fork(2));
        demo::WritePayroll(out, plan, company_rng.Fork(3));
        demo::WriteTraining(out, plan, company_rng.Fork(4));
    }
    return summary;
}

} // namespace db
