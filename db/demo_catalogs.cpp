// Fixed catalogues of the demo database: places, programs, companies and the per-company
// catalogues the survey's selectors look up.

#include "db/demo_model.h"
#include "db/png_image.h"
#include "platform/rtl/exceptions.h"

#include <cmath>
#include <utility>

namespace db::demo {

namespace {

// An area is known by its position here, which AreaOf takes as its index, so inserting or
// reordering rows renumbers the areas after that point. The two whole numbers in each row are
// codes that WriteCatalogues also writes to gn_ccost; for instance MCD01 holds 300 and 310. A code
// changed here needs its row there too.
const AreaInfo kAreas[kAreaCount] = {
    {"DIR01", "DIRECCIÓN GENERAL", 100, 100, 0.00522},
    {"ADM01", "ADMINISTRACIÓN Y TALENTO HUMANO", 200, 210, 0.00522},
    {"MCD01", "MERCADEO Y VENTAS", 300, 310, 0.00522},
    {"CON01", "CONTABILIDAD Y FINANZAS", 210, 200, 0.00522},
    {"PRO01", "PRODUCCIÓN - PROFESIONALES Y TÉCNICOS", 400, 410, 0.01044},
    {"OPE01", "PRODUCCIÓN - OBREROS Y OPERARIOS", 400, 410, 0.02436},
    {"LOG01", "LOGÍSTICA Y BODEGA", 420, 420, 0.02436},
    {"SST01", "SEGURIDAD Y SALUD EN EL TRABAJO", 200, 400, 0.01044},
};

// Turns the text from CatalogueStamp into the Value that a row takes, so the writers below can put
// the same act_hora on their rows.
Value Stamp(int year) {
    return CatalogueStamp(year);
}

} // namespace

// Checks both bounds before indexing: -1 and kAreaCount throw EListError, while 0 to kAreaCount -
// 1 return a row. The reference points into the constant table, so callers may keep it for as long
// as the program runs.
const AreaInfo& AreaOf(int area) {
    if (area < 0 || area >= kAreaCount) throw rtl::EListError("area");
    return kAreas[area];
}

// The stamp depends on the demo year alone and never on the clock, which keeps repeated runs
// identical. Year 2025 gives "2023-12-15 09:30:00", a date before the first payroll year, 2024.
std::string CatalogueStamp(int year) {
    return CivilDate{year - 2, 12, 15}.Text() + " 09:30:00";
}

// Returns the tabulated amount for 2019 to 2025 and an estimate for any other year. The estimate
// compounds from the nearest end of the table and is rounded to the nearest hundred: 2026 gives
// 1423500 * 1.08 = 1537380, returned as 1537400, and 2018 gives 828116 / 1.06, returned as 781200.
std::int64_t MinimumWage(int year) {
    // Decreed values; other years follow the recent yearly rise.
    static const std::int64_t kKnown[] = {828116,  877803,  908526, 1000000,
                                          1160000, 1300000, 1423500};
    // These bounds must move together with the table: kKnown[0] belongs to first and kKnown[last -
    // first] to last. Adding a year to one and not the other would shift amounts or read past the
    // array.
    const int first = 2019, last = 2025;
    // Tabulated amounts are returned as they stand, without rounding to hundreds, so 2019 stays
    // 828116.
    if (year >= first && year <= last) return kKnown[year - first];
    const double rate = year > last ? 1.08 : 1 / 1.06;
    double value = static_cast<double>(year > last ? kKnown[last - first] : kKnown[0]);
    // Starts at the nearer known year and steps towards the requested one, multiplying once per
    // year of distance. For 2027 the body runs with y at 2025 and 2026, which applies the 8
    // percent rise twice; for 2017 it runs with y at 2019 and 2018 and divides by 1.06 twice.
    for (int y = year > last ? last : first; y != year; y += year > last ? 1 : -1)
        value *= rate;
    // Rounding waits until the loop is over, so the rounding error of one year does not compound
    // into the next.
    return std::llround(value / 100) * 100;
}

// Follows the same scheme as MinimumWage, with the same span of known years, but derives the other
// years from the wage instead of compounding its own rate. For 2026 the wage of 1537400 gives
// about 216003, returned as 216000.
std::int64_t TransportAllowance(int year) {
    static const std::int64_t kKnown[] = {97032, 102854, 106454, 117172, 140606, 162000, 200000};
    if (year >= 2019 && year <= 2025) return kKnown[year - 2019];
    // The ratio of the last tabulated allowance to the last tabulated wage, about 14.05 percent,
    // serves years on both sides of the table. Both figures repeat the 2025 entries, so extending
    // the tables means updating them here as well.
    const double share = 200000.0 / 1423500.0;
    return std::llround(static_cast<double>(MinimumWage(year)) * share / 100) * 100;
}

// Fills the country table and then the place table, closing the first before opening the second.
// Values in a row are matched to the columns by position, so a column added to a Begin list needs
// its value at the same place in the Row call.
void WritePlaces(Sink& out, int year) {
    const Value stamp = Stamp(year);
    struct Country {
        int code;
        const char* name;
        const char* abbr;
        int dial;
        int currency;
    };
    // Country codes of the national tax office's list, which the suite uses; 0 is the
    // placeholder row that every lookup filters out.
    const Country countries[] = {
        {0, "NO DEFINIDO", "", 0, 0},       {63, "ARGENTINA", "ARG", 54, 32},
        {169, "COLOMBIA", "COL", 57, 170},  {239, "ECUADOR", "ECU", 593, 840},
        {245, "ESPAÑA", "ESP", 34, 978},    {249, "ESTADOS UNIDOS", "USA", 1, 840},
        {493, "MÉXICO", "MEX", 52, 484},    {589, "PERÚ", "PER", 51, 604},
        {850, "VENEZUELA", "VEN", 58, 928},
    };
    out.Begin("gn_paise", {"cod_pais", "nom_pais", "abr_pais", "ind_pais", "cod_mone", "act_usua",
                           "act_hora", "act_esta"});
    for (const Country& c : countries)
        out.Row({Int(c.code), Text(c.name), Text(c.abbr), Int(c.dial), Int(c.currency),
                 Text(kAuditUser), stamp, Text("A")});
    out.End();

    struct Place {
        int dpto, mpio, loca;
        const char* name;
    };
    // DANE codes: a department row has municipality 0, a municipality row locality 0. Yumbo
    // (76892), the seat of company 3, is deliberately missing: its location shows "NO EXISTE".
    const Place places[] = {
        {5, 0, 0, "ANTIOQUIA"},        {5, 1, 0, "MEDELLÍN"},
        {5, 88, 0, "BELLO"},           {5, 266, 0, "ENVIGADO"},
        {5, 360, 0, "ITAGÜÍ"},         {5, 631, 0, "SABANETA"},
        {8, 0, 0, "ATLÁNTICO"},        {8, 1, 0, "BARRANQUILLA"},
        {8, 758, 0, "SOLEDAD"},        {11, 0, 0, "BOGOTÁ, D.C."},
        {11, 1, 0, "BOGOTÁ, D.C."},    {11, 1, 1, "USAQUÉN"},
        {11, 1, 2, "CHAPINERO"},       {11, 1, 3, "SANTA FE"},
        {11, 1, 8, "KENNEDY"},         {11, 1, 9, "FONTIBÓN"},
        {11, 1, 10, "ENGATIVÁ"},       {11, 1, 16, "PUENTE ARANDA"},
        {25, 0, 0, "CUNDINAMARCA"},    {25, 175, 0, "CHÍA"},
        {25, 269, 0, "FACATATIVÁ"},    {25, 290, 0, "FUSAGASUGÁ"},
        {25, 473, 0, "MOSQUERA"},      {25, 754, 0, "SOACHA"},
        {25, 899, 0, "ZIPAQUIRÁ"},     {68, 0, 0, "SANTANDER"},
        {68, 1, 0, "BUCARAMANGA"},     {68, 276, 0, "FLORIDABLANCA"},
        {76, 0, 0, "VALLE DEL CAUCA"}, {76, 1, 0, "CALI"},
        {76, 109, 0, "BUENAVENTURA"},  {76, 111, 0, "GUADALAJARA DE BUGA"},
        {76, 520, 0, "PALMIRA"},
    };
    out.Begin("gn_divip", {"cod_pais", "cod_dpto", "cod_mpio", "cod_loca", "nom_mpio", "act_usua",
                           "act_hora", "act_esta"});
    // All places belong to country 169, the code that the list above gives to Colombia. The three
    // numeric levels together identify a place: 11, 1, 16 is the locality Puente Aranda, inside
    // municipality 11, 1, 0 and department 11, 0, 0.
    for (const Place& p : places)
        out.Row({Int(169), Int(p.dpto), Int(p.mpio), Int(p.loca), Text(p.name), Text(kAuditUser),
                 stamp, Text("A")});
    out.End();
}

// Writes a list shared by the whole database: the table has no company column, so it is filled
// once per run and not once per company.
void WritePrograms(Sink& out, int year) {
    struct Program {
        const char* code;
        const char* name;
    };
    const Program programs[] = {
        {"XBiModac", "Modalidades Académicas"},  {"XGnCcost", "Centros de Costo"},
        {"XNmCarel", "Cargos Relacionados"},     {"XNmRuvex", "Informes DANE"},
        {"XNmTprot", "Prototipos de Conceptos"},
    };
    out.Begin("gn_progr", {"COD_PROG", "NOM_PROG", "RUT_PROG", "act_usua", "act_hora", "act_esta"});
    for (const Program& p : programs)
        out.Row({Text(p.code), Text(p.name), Text(std::string("/opt/tarvel/bin/") + p.code),
                 Text(kAuditUser), Stamp(year), Text("A")});
    out.End();
}

// One array feeds two tables, so each company gets a row in both, tied by its code. The codes 1, 2
// and 3 must agree with the list in DemoGenerator::Generate, which writes catalogues, staff and
// payroll under the same numbers.
void WriteCompanies(Sink& out, int year) {
    struct Company {
        int code;
        const char* name;
        const char* address;
        const char* phone;
        const char* fax;
        std::int64_t nit;
        int check;
        const char* po_box;
        int dpto, mpio, loca;
        std::uint32_t primary, secondary;
    };
    const Company companies[] = {
        {1, "MANUFACTURAS ANDINAS TARVEL S.A.S.", "CARRERA 68 D # 17-50 ZONA INDUSTRIAL MONTEVIDEO",
         "(601) 412 3456", "(601) 412 3457", 900123456, 8, "AA 075123", 11, 1, 16, 0x1f4e8c,
         0xf2a900},
        {2, "QUÍMICOS DEL ABURRÁ S.A.", "CALLE 10 SUR # 50 FF-28", "(604) 352 1100",
         "(604) 352 1101", 811045678, 3, "AA 1234", 5, 1, 0, 0x2e7d32, 0x9ccc65},
        {3, "EMPAQUES DEL PACÍFICO LTDA.", "CALLE 15 # 26-101 ACOPI", "(602) 664 0900",
         "(602) 664 0901", 805012345, 1, "AA 25510", 76, 892, 0, 0xb71c1c, 0x90a4ae},
    };
    const Value stamp = Stamp(year);
    out.Begin("gn_empre", {"cod_empr", "nom_empr", "dir_empr", "tel_empr", "nit_empr", "dig_veri",
                           "pai_empr", "bmp_repo", "num_ince", "act_usua", "act_hora", "act_esta"});
    // The logo is produced while the row is built, from the company's code and its two colour
    // values, and goes to bmp_repo. The po_box text lands in num_ince; the fax and the location
    // are left for the second table.
    for (const Company& c : companies)
        out.Row({Int(c.code), Text(c.name), Text(c.address), Text(c.phone), Int(c.nit),
                 Int(c.check), Int(169), CompanyLogoPng(c.code, c.primary, c.secondary),
                 Text(c.po_box), Text(kAuditUser), stamp, Text("A")});
    out.End();

    out.Begin("nm_parss", {"COD_EMPR", "fax_empr", "cod_pais", "cod_dpto", "cod_mpio", "COD_LOCA",
                           "act_usua", "act_hora", "act_esta"});
    // The location is stored as codes, to be looked up in gn_divip. Company 2 holds 169, 5, 1, 0,
    // which matches the Medellín row from WritePlaces.
    for (const Company& c : companies)
        out.Row({Int(c.code), Text(c.fax), Int(169), Int(c.dpto), Int(c.mpio), Int(c.loca),
                 Text(kAuditUser), stamp, Text("A")});
    out.End();
}

namespace {

// A catalogue row followed by the audit columns every catalogue ends with.
std::vector<Value> Audited(std::vector<Value> row, const Value& stamp) {
    // The order of these three values must match act_usua, act_hora, act_esta, the last columns of
    // each Begin list whose rows pass through here. The row arrives by value, so the appending
    // works on the function's own copy.
    row.push_back(Text(kAuditUser));
    row.push_back(stamp);
    row.push_back(Text("A"));
    return row;
}

// The academic modalities and the professions of each.
void WriteEducationCatalogues(Sink& out, const Value& e, const Value& stamp) {
    auto audit = [&](std::vector<Value> row) { return Audited(std::move(row), stamp); };
    struct Modality {
        char type;
        const char* code;
        const char* name;
    };
    // Formal education ('F') and one modality of education for work ('N'), which the
    // survey's lookups must not find.
    const Modality modalities[] = {
        {'F', "DO", "DOCTORADO"},   {'F', "MA", "MAESTRÍA"},    {'F', "ES", "ESPECIALIZACIÓN"},
        {'F', "PR", "PROFESIONAL"}, {'F', "TE", "TECNOLÓGICA"}, {'N', "TL", "TÉCNICO LABORAL"},
    };
    out.Begin("bi_modac",
              {"COD_EMPR", "TIP_EDUC", "COD_MODI", "NOM_MODI", "act_usua", "act_hora", "act_esta"});
    for (const Modality& m : modalities)
        out.Row(audit({e, Char(m.type), Text(m.code), Text(m.name)}));
    out.End();

    struct Profession {
        char type;
        const char* modality;
        const char* code;
        const char* name;
    };
    // The type and modality of each profession must name a row of the modalities above. The first
    // two letters of the code repeat the modality, as in MA00103 under MA, so moving a profession
    // means changing both.
    const Profession professions[] = {
        {'F', "DO", "DO00101", "DOCTORADO EN INGENIERÍA QUÍMICA"},
        {'F', "DO", "DO00102", "DOCTORADO EN CIENCIAS BIOLÓGICAS"},
        {'F', "DO", "DO00103", "DOCTORADO EN CIENCIA DE MATERIALES"},
        {'F', "MA", "MA00101", "MAESTRÍA EN INGENIERÍA INDUSTRIAL"},
        {'F', "MA", "MA00102", "MAESTRÍA EN ADMINISTRACIÓN (MBA)"},
        {'F', "MA", "MA00103", "MAESTRÍA EN QUÍMICA"},
        {'F', "MA", "MA00104", "MAESTRÍA EN INGENIERÍA MECÁNICA"},
        {'F', "ES", "ES00101", "ESPECIALIZACIÓN EN GERENCIA DE PROYECTOS"},
        {'F', "ES", "ES00102", "ESPECIALIZACIÓN EN SEGURIDAD Y SALUD EN EL TRABAJO"},
        {'F', "ES", "ES00103", "ESPECIALIZACIÓN EN FINANZAS CORPORATIVAS"},
        {'F', "ES", "ES00104", "ESPECIALIZACIÓN EN GESTIÓN DE LA CALIDAD"},
        {'F', "PR", "PR00101", "INGENIERÍA QUÍMICA"},
        {'F', "PR", "PR00102", "INGENIERÍA INDUSTRIAL"},
        {'F', "PR", "PR00103", "INGENIERÍA MECÁNICA"},
        {'F', "PR", "PR00104", "ADMINISTRACIÓN DE EMPRESAS"},
        {'F', "PR", "PR00105", "CONTADURÍA PÚBLICA"},
        {'F', "PR", "PR00106", "QUÍMICA FARMACÉUTICA"},
        {'F', "PR", "PR00107", "BIOLOGÍA"},
        {'F', "PR", "PR00108", "INGENIERÍA ELECTRÓNICA"},
        {'F', "PR", "PR00109", "MERCADEO Y PUBLICIDAD"},
        {'F', "PR", "PR00110", "INGENIERÍA AMBIENTAL"},
        {'F', "TE", "TE00101", "TECNOLOGÍA EN PRODUCCIÓN INDUSTRIAL"},
        {'F', "TE", "TE00102", "TECNOLOGÍA EN LOGÍSTICA"},
        {'N', "TL", "TL00101", "TÉCNICO LABORAL EN MONTACARGAS"},
    };
    out.Begin("bi_dmoda", {"COD_EMPR", "TIP_EDUC", "COD_MODI", "COD_PROF", "NOM_PROF", "act_usua",
                           "act_hora", "act_esta"});
    for (const Profession& p : professions)
        out.Row(audit({e, Char(p.type), Text(p.modality), Text(p.code), Text(p.name)}));
    out.End();
}

} // namespace

// Runs once per company and puts the company code first in every row, so all companies get the
// same lists under their own key. Only the company column differs between one call and the next
// for a given year.
void WriteCatalogues(Sink& out, int company, int year) {
    const Value stamp = Stamp(year);
    const Value e = Int(company);
    auto audit = [&](std::vector<Value> row) { return Audited(std::move(row), stamp); };

    out.Begin("nm_carel", {"COD_EMPR", "COD_CARE", "NOM_CARE", "act_usua", "act_hora", "act_esta"});
    for (int a = 0; a < kAreaCount; ++a)
        out.Row(audit({e, Text(AreaOf(a).code), Text(AreaOf(a).name)}));
    out.End();

    struct Prototype {
        int code;
        const char* name;
        std::vector<int> concepts;
    };
    // A concept may belong to several prototypes: number 4 is the union of 1 and 3, and number 9
    // that of 1, 2 and 5. Adding up the totals of all prototypes would therefore count kSueldo and
    // others more than once.
    const std::vector<Prototype> prototypes = {
        {1, "SUELDOS Y SALARIOS", {kSueldo, kExtraDiurna, kExtraNocturna, kDominical, kComision}},
        {2, "SALARIO INTEGRAL", {kIntegral}},
        {3, "PRESTACIONES SOCIALES", {kVacaciones, kPrima, kCesantias, kIntCesantias}},
        {4,
         "SUELDOS Y PRESTACIONES TEMPORALES",
         {kSueldo, kExtraDiurna, kExtraNocturna, kDominical, kComision, kVacaciones, kPrima,
          kCesantias, kIntCesantias}},
        {5, "APOYO DE SOSTENIMIENTO APRENDICES", {kApoyoAprendiz}},
        {6, "OTROS GASTOS DE PERSONAL", {kTransporte, kAlimentacion, kBonificacion}},
        {7, "HORAS ORDINARIAS", {kSueldo, kIntegral, kApoyoAprendiz}},
        {8, "HORAS EXTRAS", {kExtraDiurna, kExtraNocturna, kDominical}},
        {9,
         "SUELDOS, SALARIOS Y APRENDIZAJE",
         {kSueldo, kIntegral, kExtraDiurna, kExtraNocturna, kDominical, kComision, kApoyoAprendiz}},
        {10, "APORTES DEL TRABAJADOR", {kSaludEmpleado, kPensionEmpleado}},
    };
    out.Begin("nm_tprot", {"cod_empr", "cod_prot", "nom_prot", "act_usua", "act_hora", "act_esta"});
    for (const Prototype& p : prototypes)
        out.Row(audit({e, Int(p.code), Text(p.name)}));
    out.End();
    out.Begin("nm_proto", {"cod_empr", "cod_prot", "cod_conc", "act_usua", "act_hora", "act_esta"});
    // Flattens the lists into one row per prototype and concept, so prototype 1 yields five rows
    // and prototype 2 yields one. The codes are those just written to nm_tprot, which keeps each
    // detail row attached to a header.
    for (const Prototype& p : prototypes)
        for (int c : p.concepts)
            out.Row(audit({e, Int(p.code), Int(c)}));
    out.End();

    struct Centre {
        int code;
        const char* name;
        char active;
    };
    // Every centre code used in kAreas has to appear here. The closed centre differs from the rest
    // only through 'I' in ind_acti; its act_esta is still the 'A' that Audited appends, so a query
    // for open centres must test ind_acti.
    const Centre centres[] = {
        {100, "GERENCIA GENERAL", 'A'},
        {200, "ADMINISTRACIÓN", 'A'},
        {210, "CONTABILIDAD Y FINANZAS", 'A'},
        {300, "COMERCIAL", 'A'},
        {310, "SERVICIO AL CLIENTE", 'A'},
        {400, "PLANTA DE PRODUCCIÓN", 'A'},
        {410, "MANTENIMIENTO INDUSTRIAL", 'A'},
        {420, "BODEGA Y DESPACHOS", 'A'},
        {kResearchCentre1, "INVESTIGACIÓN Y DESARROLLO", 'A'},
        {kResearchCentre2, "LABORATORIO DE INNOVACIÓN", 'A'},
        {kClosedCentre, "PLANTA ANTIGUA (CERRADA)", 'I'},
    };
    out.Begin("gn_ccost",
              {"cod_empr", "cod_ccos", "nom_ccos", "ind_acti", "act_usua", "act_hora", "act_esta"});
    for (const Centre& c : centres)
        out.Row(audit({e, Int(c.code), Text(c.name), Char(c.active)}));
    out.End();
    // Passes on the same company value and stamp, so the education rows carry the key and audit
    // time of the catalogues above.
    WriteEducationCatalogues(out, e, stamp);
}

} // namespace db::demo
