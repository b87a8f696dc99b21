// The lookup dialog driven as a user drives it: a pick button opens it over
// a test database, the test types, clicks and double-clicks in it.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "common/DLLUFORM.h"
#include "db/demo_model.h"
#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/tarvelctl/Utarveldbgrid.h"
#include "platform/tarvelctl/Xdbqbe.h"
#include "platform/tarvelctl/Xpfield.h"
#include "platform/tarvelctl/Xscmcod.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "tests/support/schemadb.h"

namespace {

// Runs act on the top-level widget of that name once it is the modal widget
// on top. A dialog that never comes fails the test, and whatever modal is open
// then is cancelled so that the test cannot hang.
void CuandoAparezca(const QString& name, std::function<void(QWidget*)> act) {
    // The poll must be set up before the call that opens the dialog, because CapturarCampo does
    // not return until the dialog closes; the timer then fires inside the dialog's own event loop.
    // The lambda holds copies of name and act, but whatever act captured by reference must live
    // until that call returns.
    auto* timer = new QTimer;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* top = QApplication::activeModalWidget();
        if (top && top->objectName() == name && top->isVisible()) {
            // Stopped before act runs: act sends clicks and keys that may process events, and a
            // further timeout would run it a second time on the same dialog. deleteLater is used
            // because this is the timer's own slot.
            timer->stop();
            timer->deleteLater();
            act(top);
            return;
        }
        // Reached while no modal is open or another one is on top, so several of these can wait at
        // once: the one for "Captura" keeps polling while "XSDBQbeDialog" is in front. The ten
        // seconds count from the call, not from the previous dialog.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << name.toStdString() << " never showed";
            if (auto* d = qobject_cast<QDialog*>(top)) d->reject();
        }
    });
    timer->start(5);
}

// Reads the display role, so the result is the headings as the user sees them, in column order,
// whether they are titles or field names.
QStringList Cabeceras(tarvelctl::TTarvelDBgrid* grid) {
    QStringList r;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        r << grid->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    return r;
}

// Not the middle of the row but a point 5 pixels in from the left and top edges of its first cell.
// It is in viewport coordinates, so the mouse events must go to grid->viewport(), not to the grid.
// fila counts from 0 and must be scrolled into view.
QPoint CentroDeFila(tarvelctl::TTarvelDBgrid* grid, int fila) {
    return {grid->columnViewportPosition(0) + 5,
            grid->verticalHeader()->sectionViewportPosition(fila) + 5};
}

// A plain vector lets EXPECT_EQ compare the whole list at once and print both sides when they
// differ.
std::vector<std::string> Textos(const rtl::TStringList& l) {
    return l.Items();
}

// Gives each test a fresh database, a fresh dialog in the global Captura and a pick button set up
// for the posts of company 1. Three of the four rows belong to company 1, so a count of 3 shows
// the button's WHERE at work and a count of 4 shows a query without it.
class CapturaTest : public ::testing::Test {
protected:
    CapturaTest()
        : db({
              "INSERT INTO nm_carel (COD_EMPR, COD_CARE, NOM_CARE) VALUES (1, 'A1', 'Gerente')",
              "INSERT INTO nm_carel (COD_EMPR, COD_CARE, NOM_CARE) VALUES (1, 'B2', 'Operario')",
              "INSERT INTO nm_carel (COD_EMPR, COD_CARE, NOM_CARE) VALUES (1, 'C3', 'Contador')",
              "INSERT INTO nm_carel (COD_EMPR, COD_CARE, NOM_CARE) VALUES (2, 'Z9', 'Otra')",
          }),
          boton(nullptr, "BtnCargo") {
        // Opens the file that db has just filled, which works because db is declared first and so
        // is built before this body runs. The same order keeps db and conn alive until after
        // boton, which holds a pointer to conn, is destroyed.
        conn.SetServer(std::make_shared<appserver::AppServer>(sql::OpenSqlite(db.path(), true)));
        Captura = new TCaptura;
        boton.Conexion = &conn;
        boton.Titulo = "Cargos";
        boton.ConsultaSQL = {"SELECT COD_CARE, NOM_CARE FROM nm_carel", "where COD_EMPR = 1"};
        // Lower case on purpose, while the query's fields are in upper case: the pick has to match
        // them whatever the case.
        boton.Variables = {"cod_care", "nom_care"};
        boton.Titulos = {"Código", "Nombre"};
        // Marker values: a test that cancels or fails expects exactly these two back, and a
        // successful pick must replace them.
        boton.Valores = {"antes", "igual"};
    }
    ~CapturaTest() override {
        // Captura is global and the test bodies reach the dialog through it, so it is cleared as
        // well as deleted. The format settings are global too; resetting them keeps a date format
        // set by one test out of the next.
        delete Captura;
        Captura = nullptr;
        rtl::ResetFormatSettings();
    }

    testing_support::SchemaDb db;
    data::SDCOMConnection conn;
    tarvelctl::TXPField boton;
    ui::MessageRecorder mensajes;
};

TEST_F(CapturaTest, TagZeroListsEveryRowUnderTheTitlesAndOkReturnsTheCurrentRow) {
    CuandoAparezca("Captura", [](QWidget*) {
        TCaptura& c = *Captura;
        EXPECT_EQ(c.windowTitle(), "Cargos");
        EXPECT_EQ(c.CdsTmp.RecordCount(), 3);
        EXPECT_EQ(c.CmbCampos->Items(), (QStringList{"Código", "Nombre"}));
        EXPECT_EQ(Textos(c.CmbCampos->Codigos), (std::vector<std::string>{"COD_CARE", "NOM_CARE"}));
        EXPECT_EQ(c.CmbCampos->ItemIndex(), 0);
        EXPECT_EQ(Cabeceras(c.DBGrid1), (QStringList{"Código", "Nombre"}));
        EXPECT_TRUE(c.LblVersion->text().startsWith("Versión "));
        // The counterpart of the check in CapturaForma, where a dialog that was not shown still
        // has this button flat.
        EXPECT_FALSE(c.XSDBQbe1->autoRaise()) << "not flat once shown";
        EXPECT_TRUE(c.BitBtnAceptar->isEnabled());
        // Incremental search over the names: prefix, any case.
        EXPECT_TRUE(c.CmbCampos->userChoose("Nombre"));
        // Typed key by key, so the search runs on each letter. "con" finds "Contador" in the third
        // row; the "x" below makes it "conx", which matches nothing.
        QTest::keyClicks(c.edtBusqueda, "con");
        EXPECT_EQ(c.CdsTmp.FieldByName("COD_CARE").AsString(), "C3");
        QTest::keyClicks(c.edtBusqueda, "x"); // no row: the cursor stays
        EXPECT_EQ(c.CdsTmp.FieldByName("COD_CARE").AsString(), "C3");
        c.BitBtnAceptar->click();
    });
    EXPECT_TRUE(CapturarCampo(boton));
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"C3", "Contador"}));
    EXPECT_FALSE(Captura->CdsTmp.Active()) << "each use ends with the list closed";
    EXPECT_TRUE(mensajes.Messages().empty());
}

TEST_F(CapturaTest, AnotherTagAsksForCriteriaFirstAndADoubleClickPicksTheRow) {
    // With a tag other than 0 the criteria dialog comes before the list, so two drivers are queued
    // here, one for each dialog. Each waits for its own name, which makes the order of the two
    // calls irrelevant.
    boton.Tag = 7;
    CuandoAparezca("XSDBQbeDialog", [](QWidget* dlg) {
        dlg->findChild<ui::TComboBox*>("CmbCampo1")->userChoose("NOM_CARE");
        dlg->findChild<ui::TComboBox*>("CmbOperador1")->userChoose("=");
        // Typed in lower case while the row holds "Operario", so the single row expected below
        // also depends on the criteria ignoring case.
        dlg->findChild<ui::TEdit*>("EdtValor1")->userSetText("operario");
        dlg->findChild<ui::TButton*>("BtnAceptar")->click();
    });
    CuandoAparezca("Captura", [](QWidget*) {
        TCaptura& c = *Captura;
        ASSERT_EQ(c.CdsTmp.RecordCount(), 1) << "upper-case criteria find 'Operario'";
        const QPoint fila = CentroDeFila(c.DBGrid1, 0);
        // A user's double click: the first click, then the second as a double.
        QTest::mouseClick(c.DBGrid1->viewport(), Qt::LeftButton, {}, fila);
        QTest::mouseDClick(c.DBGrid1->viewport(), Qt::LeftButton, {}, fila);
        // A closed dialog is hidden at once, so one still visible here did not take the double
        // click. It is then rejected by hand, or CapturarCampo would not return.
        if (c.isVisible()) {
            ADD_FAILURE() << "the double click did not close the dialog";
            c.reject();
        }
    });
    EXPECT_TRUE(CapturarCampo(boton));
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"B2", "Operario"}));
}

// The list opens empty first; which clause empties it depends on whether a
// line of the query already holds "WHERE" (in any case, inside any word).
TEST_F(CapturaTest, TheEmptyListJoinsAnExistingWhereWithAnd) {
    // tag is the value expected in XSDBQbe1->Tag, not the button's own Tag: 1 when a WHERE was
    // found in the query, 0 when not. sufijo is the clause that must end the command text.
    struct Caso {
        std::vector<std::string> sql;
        int tag;
        std::string sufijo;
    };
    const Caso casos[] = {
        {{"SELECT COD_CARE, NOM_CARE FROM nm_carel", "  where COD_EMPR = 1"}, 1, " AND 1=0"},
        {{"SELECT COD_CARE, NOM_CARE", "FROM nm_carel"}, 0, " WHERE 1=0"},
        {{"SELECT COD_CARE, NOM_CARE FROM nm_carel", "WhErE COD_EMPR = 2"}, 1, " AND 1=0"},
    };
    boton.Tag = 1; // criteria first: cancelling them leaves the empty list
    for (const Caso& caso : casos) {
        boton.ConsultaSQL = {};
        for (const auto& l : caso.sql)
            boton.ConsultaSQL.Add(l);
        CuandoAparezca("XSDBQbeDialog",
                       [](QWidget* dlg) { dlg->findChild<ui::TButton*>("BtnCancelar")->click(); });
        CuandoAparezca("Captura", [&caso](QWidget*) {
            TCaptura& c = *Captura;
            EXPECT_EQ(c.XSDBQbe1->Tag, caso.tag);
            const std::string& sql = c.CdsTmp.CommandText();
            // Compares just the tail, as long as the expected clause: 8 characters for " AND 1=0",
            // 10 for " WHERE 1=0". The user's query stays in front of it.
            EXPECT_EQ(sql.substr(sql.size() - caso.sufijo.size()), caso.sufijo);
            EXPECT_EQ(c.CdsTmp.RecordCount(), 0);
            EXPECT_EQ(c.CdsTmp.FieldCount(), 2) << "the empty list has its fields";
            EXPECT_FALSE(c.BitBtnAceptar->isEnabled());
            // Calls the handler directly, since an empty grid has no row to double-click.
            c.DBGrid1DblClick(c.DBGrid1); // no rows: nothing happens
            EXPECT_TRUE(c.isVisible());
            c.BitBtn2->click();
        });
        EXPECT_FALSE(CapturarCampo(boton));
    }
    // A column whose name holds the letters also counts: the query then has
    // no WHERE for the AND, and the server's error reaches the caller.
    boton.ConsultaSQL = {"SELECT COD_CARE AS somewhere, NOM_CARE FROM nm_carel"};
    // "somewhere" contains "where", so the text ends in "FROM nm_carel AND 1=0", which is a syntax
    // error. No driver is queued because the error comes before there is a list to act on; one
    // left waiting would go on polling after this test.
    EXPECT_ANY_THROW(CapturarCampo(boton));
    EXPECT_EQ(Captura->XSDBQbe1->Tag, 1);
    const std::string& sql = Captura->CdsTmp.CommandText();
    EXPECT_EQ(sql.substr(sql.size() - 8), " AND 1=0");
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"antes", "igual"}));
}

TEST_F(CapturaTest, WithoutTitlesFieldNamesShowAndCancelLeavesTheValues) {
    boton.Titulos = {};
    CuandoAparezca("Captura", [](QWidget*) {
        TCaptura& c = *Captura;
        EXPECT_EQ(c.CmbCampos->Items(), (QStringList{"COD_CARE", "NOM_CARE"}));
        EXPECT_EQ(Cabeceras(c.DBGrid1), (QStringList{"COD_CARE", "NOM_CARE"}));
        c.BitBtn2->click();
    });
    EXPECT_FALSE(CapturarCampo(boton));
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"antes", "igual"}));
    EXPECT_TRUE(mensajes.Messages().empty());
}

TEST_F(CapturaTest, TitlesThatDoNotMatchTheFieldsGiveTheMessageAndKeepFieldNames) {
    // One title for two fields. The combo takes titles position by position and falls back to the
    // field name for the second, while the grid takes all of them or none, hence the two different
    // lists below.
    boton.Titulos = {"Código"};
    CuandoAparezca("Captura", [](QWidget*) {
        TCaptura& c = *Captura;
        EXPECT_EQ(Cabeceras(c.DBGrid1), (QStringList{"COD_CARE", "NOM_CARE"}));
        EXPECT_EQ(c.CmbCampos->Items(), (QStringList{"Código", "NOM_CARE"}));
        c.BitBtn2->click();
    });
    EXPECT_FALSE(CapturarCampo(boton));
    ASSERT_FALSE(mensajes.Messages().empty());
    EXPECT_EQ(mensajes.Messages()[0].text, "[Error en TITULOS][Falta definicion de titulos]");
    // Once for the empty list and once for all rows.
    EXPECT_EQ(mensajes.Messages().size(), 2u);
}

TEST_F(CapturaTest, ALetterInANumericSearchRestoresThePreviousTextSilently) {
    // This query has no WHERE, so the row of company 2 is listed as well, and its first column is
    // numeric, which is what makes a letter invalid in the search.
    boton.ConsultaSQL = {"SELECT COD_EMPR, COD_CARE FROM nm_carel"};
    boton.Variables = {"COD_CARE"};
    boton.Titulos = {};
    CuandoAparezca("Captura", [](QWidget*) {
        TCaptura& c = *Captura;
        ASSERT_EQ(c.CdsTmp.RecordCount(), 4);
        EXPECT_TRUE(c.CmbCampos->userChoose("COD_EMPR"));
        QTest::keyClicks(c.edtBusqueda, "2");
        EXPECT_EQ(c.CdsTmp.FieldByName("COD_CARE").AsString(), "Z9");
        // Filled beforehand so that the check below can tell that a rejected key empties this box.
        // The "a" would make the search text "2a", so it goes back to "2" and the cursor stays on
        // Z9.
        c.edtValor->userSetText("1");
        QTest::keyClicks(c.edtBusqueda, "a");
        EXPECT_EQ(c.edtBusqueda->Text(), "2");
        EXPECT_EQ(c.edtValor->Text(), "");
        EXPECT_EQ(c.CdsTmp.FieldByName("COD_CARE").AsString(), "Z9");
        // Search by value: the value becomes the search text.
        c.edtValor->userSetText("1");
        c.SpeedButton1->click();
        EXPECT_EQ(c.edtBusqueda->Text(), "1");
        EXPECT_EQ(c.CdsTmp.FieldByName("COD_CARE").AsString(), "A1");
        // Choosing another column starts the search afresh.
        c.CmbCampos->userChoose("COD_CARE");
        EXPECT_EQ(c.edtBusqueda->Text(), "");
        EXPECT_EQ(c.edtValor->Text(), "");
        c.BitBtnAceptar->click();
    });
    EXPECT_TRUE(CapturarCampo(boton));
    // The button started with two values and has one variable, so the old list is replaced as a
    // whole and "igual" does not linger in second place.
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"A1"}));
    EXPECT_TRUE(mensajes.Messages().empty());
}

TEST_F(CapturaTest, AnEmptyVariableLineStopsTheCopyButTheDialogStillAccepts) {
    // Each name is trimmed and put in upper case, so " cod_care " still finds its field. The
    // second line is blank once trimmed: copying stops there, and nom_care gets no value although
    // its line is valid. The message counts lines from 1.
    boton.Variables = {" cod_care ", "  ", "nom_care"};
    CuandoAparezca("Captura", [](QWidget*) { Captura->BitBtnAceptar->click(); });
    EXPECT_TRUE(CapturarCampo(boton));
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"A1"}));
    ASSERT_EQ(mensajes.Messages().size(), 1u);
    EXPECT_EQ(mensajes.Messages()[0].text, "[Error en VARIABLES][Linea (2) vacia ]");
    EXPECT_EQ(Captura->FVariables[0], "COD_CARE");
}

TEST_F(CapturaTest, TheShortDateFormatIsSetOnlyWhenBlank) {
    // Pairs of the format before the pick and after it. Spaces count as blank, and a format
    // already set is left alone. The query dialog's date mask must follow the resulting format in
    // all three cases.
    const std::pair<std::string, std::string> casos[] = {
        {"yyyy-mm-dd", "yyyy-mm-dd"}, {"   ", "dd/MM/yyyy"}, {"", "dd/MM/yyyy"}};
    for (const auto& [antes, despues] : casos) {
        rtl::FormatSettings().ShortDateFormat = antes;
        CuandoAparezca("Captura", [](QWidget*) { Captura->BitBtn2->click(); });
        EXPECT_FALSE(CapturarCampo(boton));
        EXPECT_EQ(rtl::FormatSettings().ShortDateFormat, despues);
        EXPECT_EQ(Captura->XSDBQbe1->MascaraFecha, despues);
    }
}

TEST(CapturaTipos, TextConvertsToTheColumnsVariantType) {
    using rtl::VarType;
    // The type asked for decides the reading: "1a" throws for an integer column, the comma in
    // "2,5" is the decimal sign, and for String or Null the text passes through unchanged.
    EXPECT_EQ(TextoComoTipo("12", VarType::SmallInt).ToInt(), 12);
    EXPECT_THROW(TextoComoTipo("1a", VarType::Integer), rtl::EVariantError);
    EXPECT_DOUBLE_EQ(TextoComoTipo("2,5", VarType::Double).ToDouble(), 2.5);
    EXPECT_EQ(TextoComoTipo("abc", VarType::String).ToString(), "abc");
    EXPECT_EQ(TextoComoTipo("abc", VarType::Null).ToString(), "abc");
}

} // namespace

namespace {

TEST(CapturaForma, ComponentsStandWhereTheFormPutsThem) {
    // Built without the fixture and not shown, so this checks the form as constructed, with no
    // connection or query involved.
    TCaptura c;
    EXPECT_EQ(c.size(), QSize(721, 409));
    struct Lugar {
        const char* nombre;
        QRect rect;
        QString texto;
    };
    // Positions are relative to each widget's parent, so those inside a panel are small. Edges
    // line up: edtBusqueda (203 + 356), DBGrid1 (13 + 546) and XNavegador1 (291 + 268) all end at
    // 559. An empty text means the caption is not compared; the trailing spaces in "Query     "
    // are part of it.
    const Lugar lugares[] = {
        {"CmbCampos", {13, 23, 190, 21}, {}},      {"edtBusqueda", {203, 23, 356, 21}, {}},
        {"edtValor", {560, 23, 121, 21}, {}},      {"SpeedButton1", {681, 19, 28, 28}, {}},
        {"DBGrid1", {13, 50, 546, 327}, {}},       {"XNavegador1", {291, 378, 268, 28}, {}},
        {"Panel2", {565, 50, 145, 148}, {}},       {"BitBtnAceptar", {26, 13, 92, 29}, "Aceptar"},
        {"BitBtn2", {26, 44, 92, 29}, "Cancelar"}, {"XSDBQbe1", {26, 76, 92, 29}, "Query     "},
        {"BitBtn3", {26, 107, 92, 29}, "Ayuda"},   {"PnlAcerca", {565, 199, 145, 117}, {}},
        {"ImgTarvel", {3, 15, 138, 48}, {}},
    };
    for (const Lugar& l : lugares) {
        QWidget* w = c.findChild<QWidget*>(l.nombre);
        ASSERT_NE(w, nullptr) << l.nombre;
        EXPECT_EQ(w->geometry(), l.rect) << l.nombre;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !l.texto.isEmpty()) {
            EXPECT_EQ(b->text(), l.texto) << l.nombre;
        }
    }
    const std::pair<const char*, QString> etiquetas[] = {{"Label3", "Campo"},
                                                         {"Label4", "Busqueda Incremental"},
                                                         {"Label5", "Busqueda por Valor"},
                                                         {"LblNmVersion", "by Velanta"}};
    for (const auto& [nombre, texto] : etiquetas)
        EXPECT_EQ(c.findChild<QLabel*>(nombre)->text(), texto) << nombre;
    EXPECT_EQ(c.Label4->pos(), QPoint(203, 7));
    EXPECT_EQ(c.XSDBQbe1->toolTip(), "Query By Example");
    EXPECT_TRUE(c.XSDBQbe1->autoRaise()) << "flat until the dialog shows";
    EXPECT_TRUE(c.XSDBQbe1->SQLUpperCase);
    EXPECT_EQ(c.DBGrid1->ColorFilaB, ui::clInfoBk);
    EXPECT_EQ(c.CdsTmp.ProviderName, "DtsPTemporal");
    EXPECT_EQ(c.BitBtnAceptar->ModalResult, ui::mrOk);
    EXPECT_TRUE(c.BitBtn2->Cancel());
}

} // namespace

namespace {

// The empty list opens, but listing the rows fails on the server (SQLite
// finds the overflow only when it computes a row): the error closes the
// dialog and reaches the pick's caller, and the button keeps its values.
TEST_F(CapturaTest, AServerErrorWhileListingReachesTheCaller) {
    // For company 1 the sum is 1 - 9223372036854775807 - 2 = -9223372036854775808, the lowest
    // 64-bit integer, whose absolute value does not fit, so abs() raises an error. With 1=0 no row
    // is computed, and the empty list opens normally.
    boton.ConsultaSQL = {"SELECT COD_CARE, abs(COD_EMPR - 9223372036854775807 - 2) AS x",
                         "FROM nm_carel"};
    boton.Titulos = {};
    // Used instead of CuandoAparezca because here the dialog has to close by itself; a driver
    // acting on it would hide whether it did.
    QTimer vigia; // ends the test should the dialog stay open after all
    vigia.setSingleShot(true);
    QObject::connect(&vigia, &QTimer::timeout, [] {
        ADD_FAILURE() << "the dialog stayed open";
        Captura->reject();
    });
    vigia.start(5000);
    EXPECT_ANY_THROW(CapturarCampo(boton));
    // Stopped before the second pick below, which it could otherwise reject halfway.
    vigia.stop();
    EXPECT_FALSE(Captura->LblVersion->text().isEmpty()) << "the empty list opened and showed";
    EXPECT_FALSE(Captura->isVisible());
    EXPECT_FALSE(Captura->CdsTmp.Active());
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"antes", "igual"}));
    // The dialog serves the next pick as usual.
    boton.ConsultaSQL = {"SELECT COD_CARE FROM nm_carel"};
    boton.Variables = {"COD_CARE"};
    CuandoAparezca("Captura", [](QWidget*) { Captura->BitBtnAceptar->click(); });
    EXPECT_TRUE(CapturarCampo(boton));
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"A1"}));
}

} // namespace

namespace {

TEST_F(CapturaTest, ADoubleClickPicksTheRowUnderTheMouse) {
    CuandoAparezca("Captura", [](QWidget*) {
        TCaptura& c = *Captura;
        ASSERT_EQ(c.CdsTmp.RecordCount(), 3);
        // The third row, counting from 0, while the list opens on the first: getting C3 back shows
        // that the click moved the current row before the dialog accepted.
        const QPoint p = CentroDeFila(c.DBGrid1, 2);
        QTest::mouseClick(c.DBGrid1->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(c.DBGrid1->viewport(), Qt::LeftButton, {}, p);
        if (c.isVisible()) {
            ADD_FAILURE() << "the double click did not close the dialog";
            c.reject();
        }
    });
    EXPECT_TRUE(CapturarCampo(boton));
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"C3", "Contador"}));
}

TEST_F(CapturaTest, EscapeCancelsLikeTheCancelButton) {
    CuandoAparezca("Captura", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(CapturarCampo(boton));
    EXPECT_EQ(Textos(boton.Valores), (std::vector<std::string>{"antes", "igual"}));
}

// The demo company's functional areas, as its catalogue holds them: the two
// production areas share their first word, so the dialog must show both
// names whole to tell them apart. The code column fits its codes and the
// name column fills the rest of the grid.
TEST_F(CapturaTest, CodeColumnFitsItsCodesAndTheNameColumnTheRest) {
    std::string filas;
    // Builds one VALUES list, "(3, code, name), (3, code, name)", with the comma before each row
    // but the first. Company 3 has no rows in the fixture, so the count checked later is exactly
    // kAreaCount.
    for (int a = 0; a < db::demo::kAreaCount; ++a) {
        const auto& area = db::demo::AreaOf(a);
        filas += std::string(a ? ", " : "") + "(3, '" + area.code + "', '" + area.name + "')";
    }
    db.Exec({"INSERT INTO nm_carel (COD_EMPR, COD_CARE, NOM_CARE) VALUES " + filas});
    boton.ConsultaSQL = {"SELECT COD_CARE, NOM_CARE FROM nm_carel", "where COD_EMPR = 3"};
    QStringList vistos;
    // The checks sit in a lambda of their own because a failed ASSERT returns from the enclosing
    // function. Here that ends just the checks, and the caller still presses Cancel, so the dialog
    // cannot stay open.
    const auto comprobar = [&vistos](tarvelctl::TTarvelDBgrid* g) {
        ASSERT_EQ(g->model()->rowCount(), db::demo::kAreaCount);
        ASSERT_EQ(g->model()->columnCount(), 2);
        // The delegate's text margins, on either side of a cell's text.
        const int margen = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        const QFontMetrics fm = g->fontMetrics();
        int codigoMasAncho = 0;
        for (int fila = 0; fila < g->model()->rowCount(); ++fila) {
            for (int col = 0; col < 2; ++col) {
                const QModelIndex i = g->model()->index(fila, col);
                const QString texto = i.data().toString();
                const QRect celda = g->visualRect(i);
                const std::string what =
                    texto.toStdString() + " in " + std::to_string(celda.width()) + " px";
                // elidedText gives the text back unchanged when it fits and shortens it with an
                // ellipsis when it does not, so equality means the user sees the name whole.
                EXPECT_EQ(fm.elidedText(texto, Qt::ElideRight, celda.width() - margen), texto)
                    << what << ": cut";
                EXPECT_LE(celda.right(), g->viewport()->width()) << what;
                if (col == 0)
                    codigoMasAncho = std::max(codigoMasAncho, fm.horizontalAdvance(texto));
                if (col == 1) vistos << texto;
            }
        }
        // The codes take what the widest of them or the header needs (a grid
        // line included); the names the rest, up to the grid's right edge.
        EXPECT_LE(g->columnWidth(0),
                  std::max(g->horizontalHeader()->sectionSizeHint(0), codigoMasAncho + margen + 1));
        // Exact equality rules out both a gap after the last column and a column running past the
        // visible edge.
        EXPECT_EQ(g->columnViewportPosition(1) + g->columnWidth(1), g->viewport()->width());
    };
    CuandoAparezca("Captura", [&comprobar](QWidget*) {
        comprobar(Captura->DBGrid1);
        Captura->BitBtn2->click();
    });
    EXPECT_FALSE(CapturarCampo(boton));
    // Makes sure the two names that differ after their first word were really among the rows
    // measured; without them the width checks could pass on short names alone.
    EXPECT_TRUE(vistos.contains("PRODUCCIÓN - PROFESIONALES Y TÉCNICOS"))
        << vistos.join("; ").toStdString();
    EXPECT_TRUE(vistos.contains("PRODUCCIÓN - OBREROS Y OPERARIOS"));
}

} // namespace
