// The annual survey's report variables, asked for as the report asks for
// them, through the real survey window and data module on a small payroll of
// company 1 for 2025. Each contract exists to show one contract type, sex or
// nationality; the peso amounts sit on the rounding boundaries.
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/combobox.h"
#include "platform/ui/radiogroup.h"
#include "tests/survey/ventana_fixture.h"

using testing_support::VentanaTest;

namespace {

// Builds the rows once and hands out a reference to the static vector, so the caller need not copy
// it. Each contract leaves on 2025-06-30, inside the survey year, so no head count turns on dates
// here. The area codes and the prototype number 5 must stay equal to the texts SetUp types into
// the window.
const std::vector<std::string>& Nomina() {
    static const std::vector<std::string> rows = {
        "INSERT INTO bi_emple (cod_empr, cod_empl, nom_empl, pri_apel, sex_empl, nac_iona) VALUES "
        "(1, 1, 'Ana', 'A', 'F', 'C'), (1, 2, 'Luis', 'B', 'M', 'C'), (1, 3, 'Jean', 'C', 'M', "
        "'E'), (1, 4, 'Eva', 'D', 'F', 'C'), (1, 5, 'Rosa', 'E', 'F', 'C'), "
        "(1, 6, 'Marie', 'F', 'F', 'E'), (1, 9, 'Juan', 'G', 'M', 'C')",
        // PRO01: one contract of each type, each of another sex or nationality.
        "INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont, fec_ingr, fec_deja, "
        "COD_CARE, pen_tipo) VALUES "
        "(1, 1, '1', 'I', '2020-01-01', '2025-06-30', 'PRO01', 1), "
        "(1, 2, '2', 'F', '2020-01-01', '2025-06-30', 'PRO01', 1), "
        "(1, 3, '3', 'S', '2020-01-01', '2025-06-30', 'PRO01', 19), "
        "(1, 6, '6', 'I', '2020-01-01', '2025-06-30', 'PRO01', 1), "
        "(1, 4, '4', 'I', '2020-01-01', '2025-06-30', 'OPE01', 1), "
        "(1, 5, '5', 'I', '2020-01-01', '2025-06-30', 'ADM01', 1), "
        "(1, 9, '9', 'I', '2020-01-01', '2025-06-30', 'DIR01', 1)",
        "INSERT INTO nm_proto (cod_empr, cod_prot, cod_conc) VALUES (1, 5, 501)",
        "INSERT INTO nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum, val_acum, "
        "can_acum, num_dias) VALUES "
        "(1, 1, '1', 501, '2025-03-15', 2500, NULL, NULL), "
        "(1, 2, '2', 501, '2025-03-15', 3500, NULL, NULL), "
        "(1, 3, '3', 501, '2025-03-15', 999, NULL, NULL)",
        "INSERT INTO nm_autol (cod_empr, cod_empl, nro_cont, fec_proc, tip_plan, dia_arps, "
        "csa_patr, cop_patr, car_patr) VALUES "
        "(1, 5, '5', '2025-03-31', 'N', 30, 1000, 400, 100), "
        "(1, 9, '9', '2025-03-31', 'N', 30, 1000, 0, 0), "
        "(1, 1, '1', '2025-03-31', 'N', 30, 3500, 0, 0)",
        "INSERT INTO nm_propa (COD_EMPR, COD_EMPL, NRO_CONT, FEC_LIQU, COD_CONC, IND_PROV, "
        "VAL_LIQU) VALUES (1, 5, '5', '2025-05-31', 1, 'A', 3500), "
        "(1, 4, '4', '2025-05-31', 1, 'A', 999)",
    };
    return rows;
}

class EncuestaTest : public VentanaTest {
protected:
    // The payroll goes in before the base SetUp runs, and the dates and cells are set after it,
    // because they are reached through f.
    void SetUp() override {
        db_.Exec(Nomina());
        VentanaTest::SetUp();
        f->gDtFechaIP = rtl::EncodeDate(2025, 1, 1);
        f->gDtFechaFP = rtl::EncodeDate(2025, 12, 31);
        // March serves the figures of the processed month, while the two dates above bound the
        // year.
        f->gDtFecProcI = rtl::EncodeDate(2025, 3, 1);
        f->gDtFecProcF = rtl::EncodeDate(2025, 3, 31);
        // Each area gets a code of its own. No contract carries CON01 or MCD01, so administration
        // is found only under ADM01 and DIR01.
        f->EdtProfe->SetText("PRO01");
        f->EdtOpera->SetText("OPE01");
        f->EdtAdmon->SetText("ADM01");
        f->EdtConta->SetText("CON01");
        f->EdtDirec->SetText("DIR01");
        f->EdtMcdo->SetText("MCD01");
        // Prototype 5 is the only one with a concept in nm_proto. All six cells hold it, so a cost
        // of zero comes from the payroll rows and not from a cell without a prototype.
        for (ui::TEdit* e :
             {f->EdtSalI, f->EdSueySal, f->EdtPresS, f->EdtSuelTmp, f->EdtVlrSena, f->EdtOtroGto})
            e->SetText("5");
        m = DtmNmRuvex;
    }

    // Asks for one variable as the report does. The value starts as "previo", so a name that the
    // handler does not answer shows by that text coming back. An exception passes through and the
    // local value is lost with it.
    rtl::Variant Pedir(const std::string& nombre) {
        rtl::Variant v("previo");
        m->frxReportEncuestaGetValue(nombre, v);
        return v;
    }

    TDtmNmRuvex* m = nullptr;
};

// The limit lies between 10 and 11 months. From 11 up the cause is 0 and its description empty,
// whatever option is chosen; below that the cause is the option's index plus one, so index 5 gives
// 6.
TEST_F(EncuestaTest, CauseOnlyForAPeriodShorterThanElevenMonths) {
    struct Caso {
        const char* meses;
        int indice;
        int causa;
        const char* otradesp;
    };
    const Caso casos[] = {
        {"12", 5, 0, ""},        {"11", 5, 0, ""},        {"11", 2, 0, ""},
        {"10", 5, 6, "cerrada"}, {"10", 4, 5, "cerrada"}, {"3", 0, 1, "cerrada"},
    };
    // The description stays typed for all the cases, so the empty Otradesp at 11 and 12 months
    // comes from the month rule and not from an empty cell. With 10 months and index 4 it is still
    // returned, so it does not depend on the last option.
    f->EdtOtra->SetText("cerrada");
    for (const Caso& c : casos) {
        f->CmbBoxMes->SetText(QString::fromLatin1(c.meses));
        f->RdGCausa->SetItemIndex(c.indice);
        const rtl::Variant causa = Pedir("Causa");
        // The type is checked for the zero cause too, so both branches must assign a SmallInt.
        EXPECT_EQ(causa.Type(), rtl::VarType::SmallInt) << c.meses;
        EXPECT_EQ(causa.ToInt(), c.causa) << c.meses << " " << c.indice;
        EXPECT_EQ(Pedir("Otradesp").ToString(), c.otradesp) << c.meses << " " << c.indice;
        EXPECT_EQ(Pedir("Mesproc").ToString(), c.meses);
    }
}

// The blanks around the year and the address are deliberate: a handler that trimmed or converted
// the text would fail here.
TEST_F(EncuestaTest, IdentificationTextsPassUnchanged) {
    f->EdtAnoP->SetText("2025");
    f->EdtAnoIniciaO->SetText(" 1987");
    f->EdtEmail->SetText(" dane@empresa.co ");
    EXPECT_EQ(Pedir("Usuario").ToString(), f->CodiUsua());
    EXPECT_EQ(Pedir("Anoproc").ToString(), "2025");
    EXPECT_EQ(Pedir("AnoIniciaO").ToString(), " 1987");
    EXPECT_EQ(Pedir("Email").ToString(), " dane@empresa.co ");
}

// The first digit of the name picks the contract type (2 is I, 3 is F, 5 is S) and the second
// picks the column, which fixes the area, the sex and, for production, the nationality. Perso32
// thus finds only Luis, and Perso54 only Jean.
TEST_F(EncuestaTest, ComputedHeadCountsUseTheRowsContractTypeAndTheColumnsArea) {
    struct Caso {
        const char* nombre;
        int esperado;
    };
    const Caso casos[] = {
        {"Perso21", 1}, {"Perso31", 0}, {"Perso51", 0}, // woman, national, type I only
        {"Perso22", 0}, {"Perso32", 1}, {"Perso52", 0}, // man, national, type F
        {"Perso23", 1}, {"Perso33", 0},                 // woman, foreign, type I
        {"Perso24", 0}, {"Perso54", 1},                 // man, foreign, type S
        {"Perso25", 1}, {"Perso26", 0}, {"Perso35", 0}, // workers
        {"Perso27", 1}, {"Perso28", 1}, {"Perso57", 0}, // administration: ADM01 and DIR01
    };
    for (const Caso& c : casos) {
        const rtl::Variant v = Pedir(c.nombre);
        EXPECT_EQ(v.Type(), rtl::VarType::Integer) << c.nombre;
        EXPECT_EQ(v.ToInt(), c.esperado) << c.nombre;
    }
}

TEST_F(EncuestaTest, TypedHeadCountsComeFromTheirCells) {
    // The cell numbers do not follow the variable numbers: Perso13 reads Edit6 and Perso14 reads
    // Edit5. The pairs must be kept as they are.
    const std::pair<ui::TEdit*, const char*> celdas[] = {
        {f->Edit1, "Perso11"},  {f->Edit3, "Perso12"},  {f->Edit6, "Perso13"},
        {f->Edit5, "Perso14"},  {f->Edit9, "Perso15"},  {f->Edit12, "Perso16"},
        {f->Edit13, "Perso17"}, {f->Edit16, "Perso18"}, {f->Edit2, "Perso41"},
        {f->Edit4, "Perso42"},  {f->Edit7, "Perso43"},  {f->Edit8, "Perso44"},
        {f->Edit10, "Perso45"}, {f->Edit11, "Perso46"}, {f->Edit14, "Perso47"},
        {f->Edit15, "Perso48"},
    };
    // The sixteen cells get 100 to 115, all different and all filled before the first reading, so
    // a variable that reads a neighbour's cell returns a wrong number.
    int n = 100;
    for (const auto& [celda, nombre] : celdas)
        celda->SetText(std::to_string(n++));
    n = 100;
    for (const auto& [celda, nombre] : celdas) {
        const rtl::Variant v = Pedir(nombre);
        EXPECT_EQ(v.Type(), rtl::VarType::Integer) << nombre;
        EXPECT_EQ(v.ToInt(), n++) << nombre;
    }
}

// The sum is divided by 1,000 and an exact half goes to the even thousand: 2,500 gives 2 but 3,500
// gives 4. Rounding halves up would give 3 for Costo11.
TEST_F(EncuestaTest, ComputedCostsInThousandsTiesToEven) {
    struct Caso {
        const char* nombre;
        int64_t esperado;
    };
    const Caso casos[] = {
        {"Costo11", 2},                 // 2,500 pesos of type I
        {"Costo41", 4},                 // 3,500 of type F
        {"Costo91", 1},                 // 999 of type S
        {"CostoA1", 7},                 // 6,999 of every type
        {"Costo12", 0},                 // no payroll rows
        {"Costo13", 0}, {"Costo51", 4}, // 3,500 of contributions
        {"Costo62", 1},                 // 999
        {"Costo63", 4},                 // 3,500
    };
    for (const Caso& c : casos) {
        const rtl::Variant v = Pedir(c.nombre);
        EXPECT_EQ(v.Type(), rtl::VarType::Int64) << c.nombre;
        EXPECT_EQ(v.ToInt64(), c.esperado) << c.nombre;
    }
    // The concept rows are still there, but prototype 6 selects none of them. The new text counts
    // at once, so the cell is read at each request.
    f->EdtSalI->SetText("6"); // a prototype without concepts
    EXPECT_EQ(Pedir("Costo11").ToInt64(), 0);
}

TEST_F(EncuestaTest, TypedCostsPassUnchanged) {
    const std::pair<ui::TEdit*, const char*> celdas[] = {
        {f->Edit23, "Costo71"}, {f->Edit24, "Costo72"}, {f->Edit17, "Costo73"},
        {f->Edit26, "Costo81"}, {f->Edit27, "Costo82"}, {f->Edit18, "Costo83"},
    };
    // Starting at 2500 shows that typed amounts are not turned into thousands: Costo71 must return
    // 2500 and not 2.
    int n = 2500;
    for (const auto& [celda, nombre] : celdas)
        celda->SetText(std::to_string(n++));
    n = 2500;
    for (const auto& [celda, nombre] : celdas) {
        const rtl::Variant v = Pedir(nombre);
        EXPECT_EQ(v.Type(), rtl::VarType::Double) << nombre;
        EXPECT_DOUBLE_EQ(v.ToDouble(), n++) << nombre;
    }
}

// Both administrative codes are typed in two cells each. The costs are asked for code by code, so
// a repeated code would add its amount again unless it were dropped first.
TEST_F(EncuestaTest, AnAdministrativeCodeInTwoAreasCountsOnce) {
    f->EdtConta->SetText("ADM01");
    f->EdtMcdo->SetText("DIR01");
    EXPECT_EQ(Pedir("Perso27").ToInt(), 1);
    EXPECT_EQ(Pedir("Perso28").ToInt(), 1);
    // ADM01 1,500 and DIR01 1,000: counting either twice would give 3 or more.
    const uint64_t antes = Peticiones();
    // The sum is 2,500 and rounds once, to 2. Rounding each code by itself would give 2 plus 1.
    EXPECT_EQ(Pedir("Costo53").ToInt64(), 2);
    EXPECT_EQ(Peticiones(), antes + 2); // one query per distinct code
    EXPECT_EQ(Pedir("Costo63").ToInt64(), 4);
}

TEST_F(EncuestaTest, OtherNamesLeaveTheValueAlone) {
    // Names match in full and by case. The list has digits just outside the rows and columns,
    // names one character too short or too long, a trailing blank and the empty name.
    for (const char* nombre :
         {"perso11", "PERSO11", "Perso19", "Perso10", "Perso61", "Costo14", "CostoB1", "Costo01",
          "costo11", "Perso1", "Perso111", "causa", "Usuario ", "", "Mesproc2"}) {
        const uint64_t antes = Peticiones();
        const rtl::Variant v = Pedir(nombre);
        EXPECT_EQ(v.Type(), rtl::Variant("previo").Type()) << nombre;
        EXPECT_EQ(v.ToString(), "previo") << nombre;
        // An unknown name must not cost a query either.
        EXPECT_EQ(Peticiones(), antes) << nombre;
    }
}

TEST_F(EncuestaTest, AnEmptiedCellRaisesAndAssignsNothing) {
    struct Caso {
        ui::TEdit* celda;
        const char* nombre;
    };
    const Caso casos[] = {
        {f->Edit1, "Perso11"},  {f->Edit15, "Perso48"},  {f->Edit17, "Costo73"},
        {f->Edit26, "Costo81"}, {f->EdtSalI, "Costo12"},
    };
    for (const Caso& c : casos) {
        // The old text is put back after each case, so the next one can fail only through its own
        // cell.
        const std::string antes = c.celda->Text();
        c.celda->SetText("");
        // The handler is called directly, not through Pedir, because the value must still be
        // readable after the exception.
        rtl::Variant v("previo");
        EXPECT_THROW(m->frxReportEncuestaGetValue(c.nombre, v), rtl::EConvertError) << c.nombre;
        EXPECT_EQ(v.ToString(), "previo") << c.nombre;
        c.celda->SetText(antes);
    }
    // The months are needed as a number to decide the cause, so an empty month box raises as well.
    f->CmbBoxMes->SetText(QString());
    rtl::Variant v("previo");
    EXPECT_THROW(m->frxReportEncuestaGetValue("Causa", v), rtl::EConvertError);
    EXPECT_EQ(v.ToString(), "previo");
}

} // namespace
