// The survey window's creation, its state per report kind and its small
// enabling rules, driven the way a user drives them.
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/tarvelctl/Xdbqbe.h"
#include "platform/tarvelctl/Xnotas.h"
#include "platform/tarvelctl/Xpfield.h"
#include "platform/ui/combobox.h"
#include "platform/ui/radiogroup.h"
#include "tests/survey/ventana_fixture.h"

using testing_support::VentanaTest;

namespace {

// Both colours have three equal bytes, 0xFFFFFF and 0xE9E9E9, so they read the same in RGB and BGR
// order. They are compared apart from the enabled state, because the two do not always go
// together: EdtOtra can be enabled and grey.
constexpr ui::TColor kBlanco = 16777215;
constexpr ui::TColor kGris = 15329769;

// Clicks the radio button, as a user would, so that the window's own handlers run. The index
// follows the order of the group's items: 0 is the annual survey, 1 the monthly sample, 2 the
// comparison.
void Reporte(TFrmNmRuvex* f, int k) {
    f->RdGReporte->Button(k)->click();
}

TEST_F(VentanaTest, CreationLeavesTheAnnualSurveyWithThisYearAndTheNextOne) {
    const int anio = rtl::StrToInt(rtl::FormatDateTime("yyyy", rtl::Now()));
    EXPECT_EQ(Texto(f->EdtAnoP), std::to_string(anio));
    EXPECT_EQ(Texto(f->EdtAnoC), std::to_string(anio + 1));
    EXPECT_EQ(f->RdGReporte->ItemIndex(), 0);
    EXPECT_EQ(tarvelproc::gByParametro, 3);
    EXPECT_EQ(tarvelproc::gStNombProg, "XNmRuvex");
    EXPECT_EQ(f->XSDBQbe1->Dataset(), &DtmNmRuvex->QryNmContr);
    EXPECT_EQ(f->RptPreviewModulos(), std::vector<const void*>{DtmNmRuvex});
    EXPECT_EQ(f->PageControl1->ActivePage(), f->TabShGnral);
    // The box shows 12 although no item is chosen. Picking "12" from the list gives index 11
    // instead, and the rules on the cause group tell the two cases apart.
    EXPECT_EQ(f->CmbBoxMes->Text(), "12");
    EXPECT_EQ(f->CmbBoxMes->ItemIndex(), -1);
    EXPECT_EQ(f->CmbBoxMes->count(), 12);
    EXPECT_EQ(f->RdGCausa->ItemIndex(), 0);
    EXPECT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
}

TEST_F(VentanaTest, TheTitleStripCarriesTheFormsTitle) {
    EXPECT_EQ(f->NotasTarvel->TituloForma(), QString("Informes DANE"));
}

// A widget's geometry is relative to its parent, so moving a panel leaves the figures of the
// controls inside it unchanged. The controls are looked up by object name at any depth, which
// makes those names part of what the test fixes.
TEST_F(VentanaTest, EveryControlStandsWhereTheFormDeclaresIt) {
    struct {
        const char* name;
        QRect rect;
    } cases[] = {
        {"Panel1", {15, 11, 713, 352}},       {"Panel4", {2, 2, 709, 75}},
        {"EdtAnoP", {7, 30, 80, 21}},         {"EdtAnoC", {95, 30, 80, 21}},
        {"RdGReporte", {187, 8, 512, 54}},    {"PageControl1", {2, 77, 709, 273}},
        {"EdtAnoIniciaO", {11, 29, 121, 21}}, {"CmbBoxMes", {195, 29, 98, 21}},
        {"EdtEmail", {365, 29, 300, 21}},     {"RdGCausa", {11, 59, 279, 61}},
        {"EdtOtra", {365, 73, 300, 21}},      {"GrpBoxCosto", {11, 136, 686, 73}},
        {"GrpBoxHoras", {13, 168, 684, 72}},  {"GroupBox1", {3, 7, 686, 60}},
        {"GroupBox2", {4, 74, 686, 143}},     {"Edit1", {300, 122, 50, 30}},
        {"Edit15", {650, 156, 50, 30}},       {"Edit23", {305, 95, 123, 40}},
        {"Edit18", {550, 137, 123, 40}},      {"EdtAdmonP", {399, 107, 70, 21}},
        {"EdtProduVl", {512, 160, 100, 21}},  {"PnlOkCancel", {218, 364, 276, 39}},
    };
    for (const auto& c : cases) {
        auto* w = f->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.rect) << c.name;
    }
    EXPECT_EQ(f->BitBtnAcepta->pos(), QPoint(84, 8));
    EXPECT_EQ(f->BitBtnAcepta->width(), 112);
    // The order matters as much as the wording: Reporte picks a kind by its position in this list.
    EXPECT_EQ(f->RdGReporte->Items(),
              (QStringList{"Encuesta Anual Manufacturera", "Muestra Mensual Manufacturera",
                           "Personal Ocupado Comparativo Años"}));
    EXPECT_EQ(f->RdGCausa->title(), "Causa  por Periodo inferior a 12 meses");
    EXPECT_EQ(f->EdtOtra->maxLength(), 40);
    EXPECT_TRUE(f->EdtAnoC->isReadOnly());
    EXPECT_EQ(f->EdtAnoC->Color(), kGris);
    // The list pairs object names with captions in page order. It is read in the annual survey,
    // where the tabs of TabShMuestra and TabShModalidad are hidden, yet all seven pages are
    // expected: PageCount and Page count hidden pages too.
    QStringList paginas;
    for (int i = 0; i < f->PageControl1->PageCount(); ++i)
        paginas << f->PageControl1->Page(i)->objectName() + "=" +
                       f->PageControl1->Page(i)->Caption();
    EXPECT_EQ(paginas, (QStringList{"TabShGnral=Generales", "TabSheet1=Área Funcional",
                                    "TabShPersonal=Personal Ocupado", "TabSheet2=Prototipos",
                                    "TabShCostos=Costos y Gastos causados por el personal",
                                    "TabShMuestra=Muestra Mensual Manufacturera",
                                    "TabShModalidad=Modalidades"}));
}

TEST_F(VentanaTest, TypedFiguresTakeDigitsOnlyRightAlignedFromZero) {
    const char* const cifras[] = {
        "Edit1",  "Edit2",     "Edit3",      "Edit4",     "Edit5",     "Edit6",  "Edit7",
        "Edit8",  "Edit9",     "Edit10",     "Edit11",    "Edit12",    "Edit13", "Edit14",
        "Edit15", "Edit16",    "Edit17",     "Edit18",    "Edit23",    "Edit24", "Edit26",
        "Edit27", "EdtAdmonP", "EdtAdmonVl", "EdtProduP", "EdtProduVl"};
    for (const char* n : cifras) {
        auto* e = f->findChild<ui::TEdit*>(n);
        ASSERT_NE(e, nullptr) << n;
        // The starting zero has to be read before anything is typed, since the accepted text
        // further down replaces it.
        EXPECT_EQ(Texto(e), "0") << n;
        EXPECT_TRUE(e->alignment() & Qt::AlignRight) << n;
        EXPECT_FALSE(e->userSetText("12a")) << n;
        EXPECT_FALSE(e->userSetText("-1")) << n;
        // Twenty digits exceed the largest signed 64-bit integer, 9223372036854775807, so the edit
        // has to judge the characters and keep the text as typed. A check that converted to such
        // an integer would refuse this figure.
        EXPECT_TRUE(e->userSetText("12345678901234567890")) << n << ": no length limit";
        EXPECT_EQ(Texto(e), "12345678901234567890");
    }
}

// Expected state of one report kind, in the order of the state table.
struct Estado {
    // causa is the enabled state of the cause group; otra covers both EdtOtra and its label.
    bool causa, otra;
    ui::TColor colorOtra;
    bool email;
    const char* lblMes;
    const char* lblSalI;
    // Despite its name this is not about the Prototipos page, whose tab shows in each kind. It is
    // the enabled state of the eight controls listed in the loop of the test, from EdSueySal to
    // EdtSuelTmp.
    bool prototipos;
    bool inicia;
    ui::TColor colorInicia;
    // costoVisible and horas are the group boxes GrpBoxCosto and GrpBoxHoras; the other four are
    // tabs of the page control.
    bool costoVisible, modalidades, muestra, costos, personal, horas;
};

TEST_F(VentanaTest, EachReportKindSetsItsStateAndKeepsWhatWasTyped) {
    const Estado estados[3] = {
        {true, true, kBlanco, true, "Meses Opero", "1.Salario Integral (personal permanente)", true,
         true, kBlanco, false, false, false, true, true, false},
        {false, false, kGris, false, "Meses Proceso",
         "Sueldos, Salarios y Aprendizaje para Personal Ocupado Promedio", false, false, kGris,
         true, false, true, false, false, true},
        {false, false, kGris, false, "Meses Proceso", "1.Salario Integral (personal permanente)",
         true, false, kGris, true, true, false, false, false, false},
    };
    // Typed before the first switch, so the checks at the end of each round show that no change of
    // kind clears or rewrites them.
    Teclear(f->EdtEmail, "a@b.co");
    Teclear(f->Edit1, "44");
    // From each kind to each other, so that no state leaks from the one before.
    for (int desde : {0, 1, 2}) {
        for (int k : {0, 1, 2}) {
            // The first click sets the starting kind and the second is the one under test. When
            // both are equal, the second click falls on the button already chosen and must leave
            // the state as it is. The two loops give nine pairs, each ending in the full set of
            // checks.
            Reporte(f, desde);
            Reporte(f, k);
            const Estado& e = estados[k];
            SCOPED_TRACE("from " + std::to_string(desde) + " to " + std::to_string(k));
            EXPECT_EQ(f->RdGCausa->isEnabled(), e.causa);
            EXPECT_EQ(f->EdtOtra->isEnabled(), e.otra);
            EXPECT_EQ(f->EdtOtra->Color(), e.colorOtra);
            EXPECT_EQ(f->LblOtra->isEnabled(), e.otra);
            EXPECT_TRUE(f->CmbBoxMes->isEnabled());
            EXPECT_TRUE(f->LblMes->isEnabled());
            EXPECT_EQ(f->EdtEmail->isEnabled(), e.email);
            EXPECT_EQ(f->Label3->isEnabled(), e.email);
            EXPECT_EQ(f->LblMes->text().toStdString(), e.lblMes);
            EXPECT_TRUE(f->EdtSalI->isEnabled());
            EXPECT_TRUE(f->XPFSalI->isEnabled());
            EXPECT_TRUE(f->LblSalI->isEnabled());
            EXPECT_EQ(f->LblSalI->text().toStdString(), e.lblSalI);
            // The casts give the braced list a single element type; with edits, buttons and labels
            // mixed, the loop could not deduce one.
            for (QWidget* w :
                 {static_cast<QWidget*>(f->EdSueySal), static_cast<QWidget*>(f->XPFSueySal),
                  static_cast<QWidget*>(f->LblSueySal), static_cast<QWidget*>(f->EdtPresS),
                  static_cast<QWidget*>(f->XPFOtroGto), static_cast<QWidget*>(f->LblOtroGto),
                  static_cast<QWidget*>(f->EdtVlrSena), static_cast<QWidget*>(f->EdtSuelTmp)})
                EXPECT_EQ(w->isEnabled(), e.prototipos) << w->objectName().toStdString();
            EXPECT_EQ(f->Label4->isEnabled(), e.inicia);
            EXPECT_EQ(f->EdtAnoIniciaO->isEnabled(), e.inicia);
            EXPECT_EQ(f->EdtAnoIniciaO->Color(), e.colorInicia);
            // isHidden tells whether the box itself was hidden. isVisible would also be false when
            // the box merely sits on a page that is not the active one.
            EXPECT_EQ(!f->GrpBoxCosto->isHidden(), e.costoVisible);
            EXPECT_EQ(f->TabShModalidad->TabVisible(), e.modalidades);
            EXPECT_EQ(f->TabShMuestra->TabVisible(), e.muestra);
            EXPECT_EQ(f->TabShCostos->TabVisible(), e.costos);
            EXPECT_EQ(f->TabShPersonal->TabVisible(), e.personal);
            EXPECT_TRUE(f->TabShGnral->TabVisible());
            EXPECT_TRUE(f->TabSheet1->TabVisible());
            EXPECT_TRUE(f->TabSheet2->TabVisible());
            EXPECT_EQ(!f->GrpBoxHoras->isHidden(), e.horas);
            // Name edits, hours and other selectors are not touched.
            EXPECT_TRUE(f->EdtHrOrdi->isEnabled());
            EXPECT_TRUE(f->EdtDirec->isEnabled());
            EXPECT_EQ(Texto(f->EdtEmail), "a@b.co");
            EXPECT_EQ(Texto(f->Edit1), "44");
        }
    }
    EXPECT_TRUE(Mensajes().empty());
}

TEST_F(VentanaTest, ComparisonSwitchEnablesTheCostCentreGroupTheAnnualSurveyLeavesAsItWas) {
    // Disabled by hand first, because a group that was already enabled would let the last check
    // pass without the switch doing anything.
    f->GrpBoxCosto->setEnabled(false);
    Reporte(f, 1);
    EXPECT_FALSE(f->GrpBoxCosto->isEnabled()) << "unchanged by the monthly sample";
    Reporte(f, 2);
    EXPECT_TRUE(f->GrpBoxCosto->isEnabled());
}

TEST_F(VentanaTest, BackToTheAnnualSurveyEnablesCauseAndOtherTextWhateverMonthsAndCause) {
    f->CmbBoxMes->userChoose("12");
    Reporte(f, 1);
    Reporte(f, 0);
    // Index 11 is the item "12". Choosing twelve months would by itself disable the cause group,
    // as the end of this test shows, so finding it enabled here means the switch to the annual
    // survey does not look at the months.
    EXPECT_EQ(f->CmbBoxMes->ItemIndex(), 11);
    EXPECT_EQ(f->RdGCausa->ItemIndex(), 0);
    EXPECT_TRUE(f->RdGCausa->isEnabled());
    EXPECT_TRUE(f->EdtOtra->isEnabled());
    EXPECT_TRUE(f->LblOtra->isEnabled());
    // The narrower rules apply when their own control changes.
    f->CmbBoxMes->userChoose("12");
    EXPECT_FALSE(f->RdGCausa->isEnabled());
    EXPECT_TRUE(f->EdtOtra->isEnabled()) << "the months leave the other text alone";
}

TEST_F(VentanaTest, MonthsEnableTheCauseExceptForTwelveAndTheMonthlySample) {
    struct {
        int kind;
        const char* month; // chosen from the list, or typed when marked
        bool typed;
        bool causa;
    } cases[] = {
        {0, "12", false, false},
        {0, "11", false, true},
        {0, "1", false, true},
        {1, "5", false, false},
        {1, "12", false, false},
        {2, "12", false, false},
        {2, "11", false, true},
        {2, "3", false, true},
        // A typed text chooses no item: it counts as below the item "12".
        {0, "12", true, true},
        {1, "7", true, false},
    };
    for (const auto& c : cases) {
        // The kind comes first because the switch sets the cause group by itself; the month then
        // has the last word. In the comparison the switch disables the group, "11" enables it and
        // "12" leaves it disabled. In the monthly sample no month of the table brings it back.
        Reporte(f, c.kind);
        // Asserting the result stops the test if the box refuses the text, as the check below
        // would otherwise judge the previous month.
        if (c.typed)
            ASSERT_TRUE(f->CmbBoxMes->userSetText(c.month));
        else
            ASSERT_TRUE(f->CmbBoxMes->userChoose(c.month));
        EXPECT_EQ(f->RdGCausa->isEnabled(), c.causa)
            << "kind " << c.kind << " month " << c.month << (c.typed ? " typed" : "");
    }
}

TEST_F(VentanaTest, OnlyTheCauseOtraEnablesItsTextKeepingColourAndText) {
    f->CmbBoxMes->userChoose("6");
    f->RdGCausa->userChoose("Otra");
    EXPECT_TRUE(f->EdtOtra->isEnabled());
    EXPECT_TRUE(f->LblOtra->isEnabled());
    Teclear(f->EdtOtra, "Cierre temporal");
    for (const char* c :
         {"Liquidada", "Por huelga", "Por traslado", "Por ampliación", "Por fusión"}) {
        f->RdGCausa->userChoose(c);
        EXPECT_FALSE(f->EdtOtra->isEnabled()) << c;
        EXPECT_FALSE(f->LblOtra->isEnabled()) << c;
    }
    EXPECT_EQ(Texto(f->EdtOtra), "Cierre temporal");
    // Still white while disabled: the choice of cause changes the enabled state only, and the
    // colour is set by the switch of report kind.
    EXPECT_EQ(f->EdtOtra->Color(), kBlanco);
    // In the comparison the cause group comes back with the months; its
    // choice then enables the text although the switch had greyed it.
    Reporte(f, 2);
    // Four months enable the cause group that the comparison has just disabled, so that a cause
    // can be chosen again.
    f->CmbBoxMes->userChoose("4");
    f->RdGCausa->userChoose("Otra");
    EXPECT_TRUE(f->EdtOtra->isEnabled());
    // Enabled but grey, the reverse of the case above, so the colour must not be read as a sign of
    // whether the edit takes text.
    EXPECT_EQ(f->EdtOtra->Color(), kGris);
}

TEST_F(VentanaTest, ProcessedYearGivesTheComparisonYearAndABadYearReachesTheMessageBox) {
    Teclear(f->EdtAnoP, "2030");
    EXPECT_EQ(Texto(f->EdtAnoC), "2031");
    ASSERT_TRUE(Mensajes().empty());

    // Clearing the year: the handler raises, the application shows it.
    Teclear(f->EdtAnoP, "");
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].kind, "ErrorMessage");
    EXPECT_EQ(Mensajes()[0].text, "'' is not a valid integer value");
    // The conversion fails before the comparison year is written, so the value from 2030 stays.
    EXPECT_EQ(Texto(f->EdtAnoC), "2031");
    // Called directly, the handler lets the exception out. It does not catch it itself; the
    // message box appears only when the change comes through the window's events.
    EXPECT_THROW(f->EdtAnoPChange(f->EdtAnoP), rtl::EConvertError);

    // The window goes on working.
    Teclear(f->EdtAnoP, "2031");
    EXPECT_EQ(Texto(f->EdtAnoC), "2032");
    // This edit takes letters, unlike the figure edits, so a bad year is found only on conversion.
    Teclear(f->EdtAnoP, "20x1");
    // One message for the empty year and one for "20x1". The direct call adds none, and neither
    // does the good year typed between them.
    EXPECT_EQ(Mensajes().size(), 2u);
    EXPECT_EQ(Texto(f->EdtAnoC), "2032");
}

TEST_F(VentanaTest, PagesCanBeChosenByCaptionOnlyWhenTheirTabIsShown) {
    EXPECT_TRUE(f->PageControl1->userChoose("Prototipos"));
    EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet2);
    // A refused choice must also leave the active page alone, which the next check confirms.
    EXPECT_FALSE(f->PageControl1->userChoose("Modalidades"));
    EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet2);
    Reporte(f, 2);
    // No page is captioned "6", so the text works as a position counted from zero over all seven
    // pages, hidden ones included: TabShModalidad is the last. The comparison shows only four
    // tabs, so a count of the visible ones would never reach 6.
    EXPECT_TRUE(f->PageControl1->userChoose("6"));
    EXPECT_EQ(f->PageControl1->ActivePage(), f->TabShModalidad);
}

} // namespace
