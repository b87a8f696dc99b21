/*
 * Exercises the data-bound controls against a temporary SQLite database and the label and combo
 * controls on their own. In the fixture tests a client dataset reaches the database through a
 * connection and an in-process application server; the criteria component rewrites that dataset's
 * statement, while the edit, grid and navigator follow its cursor through a data source. The
 * help-launcher tests work with files in temporary folders, and one of them really starts a
 * script.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/appserver/appserver.h"
#include "platform/data/datasource.h"
#include "platform/data/remote.h"
#include "platform/tarvelctl/Utarveldbgrid.h"
#include "platform/tarvelctl/Uxnavegador.h"
#include "platform/tarvelctl/Xdbqbe.h"
#include "platform/tarvelctl/Xinfoayuda.h"
#include "platform/tarvelctl/Xscmcod.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/messages.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTimer>

using namespace tarvelctl;

namespace {

// Company 1 has three rows and company 2 has one, so a count of 3 also shows that the company
// condition survived.
const std::vector<std::string> kCargos = {
    "CREATE TABLE nm_carel (cod_empr SMALLINT, cod_care VARCHAR(10), nom_care VARCHAR(40))",
    "INSERT INTO nm_carel VALUES (1, 'A1', 'Gerente'), (1, 'B2', 'Operario'), "
    "(1, 'C3', 'Contador'), (2, 'Z9', 'Otra empresa')",
};

// Members are destroyed in reverse order: the dataset goes before the connection it points to, and
// the database file goes last.
class RemoteFixture : public ::testing::Test {
protected:
    // The dataset needs both the connection and a provider name before a test opens it.
    void SetUp() override {
        cnx_.SetServer(std::make_shared<appserver::AppServer>(sql::OpenSqlite(db_.path(), true)));
        cds_.RemoteServer = &cnx_;
        cds_.ProviderName = "DtsPTemporal";
    }
    testing_support::TempDb db_{kCargos};
    data::SDCOMConnection cnx_;
    data::SClientDataSet cds_{"CdsTmp"};
};

TEST_F(RemoteFixture, XqueryAppendsToStatementHeldWhenBound) {
    QWidget w;
    TXSDBQbe qbe(&w, "XSDBQbe1");
    // The statement has to be in place before SetDataset, which is the moment the component takes
    // it as the base for later queries.
    cds_.SetSQL({"SELECT cod_care, nom_care FROM nm_carel", "WHERE cod_empr = 1"});
    qbe.SetDataset(&cds_);
    qbe.Inicializar(false);
    // A condition that is never true opens the dataset with its columns but without rows, giving
    // an empty list that still knows its fields.
    qbe.Xquery(" AND 1=0");
    EXPECT_TRUE(cds_.Active());
    EXPECT_EQ(cds_.RecordCount(), 0);
    EXPECT_EQ(cds_.FieldCount(), 2) << "the empty list still has its fields";
    qbe.Xquery("");
    EXPECT_EQ(cds_.RecordCount(), 3);
    qbe.Xquery(" AND cod_care = 'B2'");
    EXPECT_EQ(cds_.RecordCount(), 1);
    qbe.Xquery("");
    EXPECT_EQ(cds_.RecordCount(), 3) << "each query starts again from the held statement";
}

// Fills row 1 of the open criteria dialog and presses a button, once the
// dialog runs its own event loop.
void EnDialogo(const QString& campo, const QString& op, const QString& valor, const char* boton) {
    // The zero timer fires once an event loop runs, which happens inside the modal dialog, so this
    // helper must be called before PedirCriterios. The lambda copies its arguments because the
    // function has returned by then; boton stays valid as the callers pass string literals.
    QTimer::singleShot(0, [=] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), "XSDBQbeDialog");
        d->findChild<ui::TComboBox*>("CmbCampo1")->SetText(campo);
        d->findChild<ui::TComboBox*>("CmbOperador1")->SetText(op);
        d->findChild<ui::TEdit*>("EdtValor1")->setText(valor);
        d->findChild<ui::TButton*>(boton)->click();
        // A refused value leaves the dialog open. Cancelling it here ends the modal loop, which
        // would otherwise keep the test waiting, and makes PedirCriterios return false.
        if (d->isVisible()) d->findChild<ui::TButton*>("BtnCancelar")->click();
    });
}

TEST_F(RemoteFixture, CriteriaDialogJoinsHeldStatement) {
    QWidget w;
    TXSDBQbe qbe(&w, "XSDBQbe1");
    // With Tag at 1 the criteria are joined by AND, as needed here because the held statement
    // already has its WHERE.
    qbe.Tag = 1;
    qbe.SQLUpperCase = true;
    cds_.SetSQL({"SELECT cod_care, nom_care FROM nm_carel", "WHERE cod_empr = 1"});
    qbe.SetDataset(&cds_);
    qbe.Xquery(" AND 1=0");
    // The upper-case option turns this into a search for names starting with O, so the small o
    // finds Operario and nothing else.
    EnDialogo("nom_care", "Empieza por", "o", "BtnAceptar");
    EXPECT_TRUE(qbe.PedirCriterios());
    ASSERT_EQ(cds_.RecordCount(), 1) << cds_.CommandText();
    EXPECT_EQ(cds_.FieldByName("nom_care").AsString(), "Operario");

    // The recorder lives to the end of the test, so its count covers the quoted and cancelled
    // dialogs as well: none after those, exactly one after the failed conversion.
    ui::MessageRecorder rec;
    EnDialogo("cod_care", "=", "x' OR 1=1 --", "BtnAceptar"); // a quote is just text
    EXPECT_TRUE(qbe.PedirCriterios());
    EXPECT_EQ(cds_.RecordCount(), 0);

    EnDialogo("nom_care", "Contiene", "", "BtnCancelar");
    EXPECT_FALSE(qbe.PedirCriterios());
    EXPECT_EQ(cds_.RecordCount(), 0) << "a cancelled dialog leaves the list as it was";
    EXPECT_TRUE(rec.Messages().empty());

    // A value that does not convert keeps the dialog open with its message.
    cds_.Close();
    cds_.SetSQL({"SELECT cod_empr, cod_care FROM nm_carel", "WHERE cod_empr = 1"});
    // Binding again makes the component hold the new statement, which selects the integer column
    // the refused value is aimed at.
    qbe.SetDataset(&cds_);
    qbe.Xquery("");
    EnDialogo("cod_empr", "=", "1 OR 1=1", "BtnAceptar");
    EXPECT_FALSE(qbe.PedirCriterios());
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_EQ(rec.Messages()[0].text, "'1 OR 1=1' is not a valid integer value");
    EXPECT_EQ(cds_.RecordCount(), 3);
}

// The edit shows the current row's field and is blank while the dataset is closed, both before
// opening and after closing. The statement has no ORDER BY, so the expected names rely on SQLite
// returning the rows in insertion order.
TEST_F(RemoteFixture, DBEditShowsFieldOfCurrentRow) {
    cds_.SetCommandText("SELECT cod_care, nom_care FROM nm_carel WHERE cod_empr = 1");
    data::SDataSource src(&cds_);
    QWidget w;
    // Declared after its parent widget, the edit is destroyed first and detaches itself; in the
    // opposite order the parent would try to delete a stack object.
    ui::TDBEdit e(&w, "DBEdtCargo");
    e.SetDataSource(&src);
    e.SetDataField("nom_care");
    EXPECT_EQ(e.Text(), "");
    cds_.Open();
    EXPECT_EQ(e.Text(), "Gerente");
    cds_.Next();
    EXPECT_EQ(e.Text(), "Operario");
    EXPECT_TRUE(e.isReadOnly());
    cds_.Close();
    EXPECT_EQ(e.Text(), "");
}

// The focus colour overrides the alternation, in which even rows take colour A and odd rows colour
// B. Row 0 is blue while current and goes back to A once the cursor moves to the last row.
TEST_F(RemoteFixture, GridPaintsAlternatingAndFocusedRows) {
    cds_.SetCommandText("SELECT cod_care, nom_care FROM nm_carel WHERE cod_empr = 1");
    data::SDataSource src(&cds_);
    TTarvelDBgrid grid(nullptr, "DBGrid1");
    grid.ColorFilaA = ui::clWhite;
    grid.ColorFilaB = 0x00E1FFFF;
    grid.ColorFoco = 0x00FF0000;
    grid.SetDataSource(&src);
    cds_.Open();
    ASSERT_EQ(grid.Model()->rowCount(), 3);
    EXPECT_EQ(grid.Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "nom_care");
    EXPECT_EQ(grid.ColorDeFila(0), 0x00FF0000) << "the current row";
    EXPECT_EQ(grid.ColorDeFila(1), 0x00E1FFFF);
    EXPECT_EQ(grid.ColorDeFila(2), ui::clWhite);
    cds_.Last();
    EXPECT_EQ(grid.Model()->CurrentRow(), 2);
    EXPECT_EQ(grid.ColorDeFila(0), ui::clWhite);
    cds_.FieldByName("nom_care").DisplayLabel = "Nombre";
    grid.show();
    // The extra pixel guarantees a real size change, and the grid is shown first because Qt holds
    // back resize events for hidden widgets.
    grid.resize(grid.width() + 1, grid.height());
    EXPECT_EQ(grid.Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Nombre")
        << "a resize takes the new titles";
    // The model passes the row on to the dataset, so the cursor lands on the second record.
    grid.Model()->SetCurrentRow(1);
    EXPECT_EQ(cds_.FieldByName("cod_care").AsString(), "B2") << "a click moves the cursor";
    cds_.Close();
    EXPECT_EQ(grid.Model()->rowCount(), 0);
}

TEST_F(RemoteFixture, NavigatorEnablesOnlyMovesThatMove) {
    cds_.SetCommandText("SELECT cod_care FROM nm_carel WHERE cod_empr = 1");
    data::SDataSource src(&cds_);
    TXNavegador nav(nullptr, "XNavegador1");
    nav.SetDataSource(&src);
    cds_.Open();
    // The buttons are found by object name, made of the navigator's own name and a suffix.
    auto* first = nav.findChild<QToolButton*>("XNavegador1_First");
    auto* next = nav.findChild<QToolButton*>("XNavegador1_Next");
    auto* last = nav.findChild<QToolButton*>("XNavegador1_Last");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    // Jumping to record 3 of 3 has to refresh the buttons through the data source, swapping which
    // end is disabled.
    last->click();
    EXPECT_EQ(cds_.RecNo(), 3);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(next->isEnabled());
}

// The codes list and the visible items are paired by index, so adding and clearing must change
// both together. A choice by the user raises OnChange, a selection by code does not, and an
// unknown code returns false.
TEST(XsCmbCodigo, CodesRunParallelToItems) {
    QWidget w;
    TXsCmbCodigo c(&w, "cmbEmpresa");
    c.Agregar("1", "1 - Uno");
    c.Agregar("20", "20 - Veinte");
    EXPECT_EQ(c.CodigoActual(), "");
    int changes = 0;
    c.OnChange = [&](QObject*) { ++changes; };
    EXPECT_TRUE(c.userChooseCode("20"));
    EXPECT_EQ(c.CodigoActual(), "20");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(c.userChooseCode("3"));
    EXPECT_TRUE(c.SeleccionarCodigo("1"));
    EXPECT_EQ(changes, 1) << "a code assignment is no user change";
    c.Limpiar();
    EXPECT_EQ(c.Codigos.Count(), 0);
    EXPECT_EQ(c.count(), 0);
}

TEST(XInfoAyuda, StartsOnlyExistingExecutables) {
    QTemporaryDir dir;
    const QString exe = dir.filePath("XNmCarel");
    const QString plain = dir.filePath("notas.txt");
    for (const QString& f : {exe, plain}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
    }
    // Both files have the same content, so the execute permission alone separates the one that may
    // start from the one that may not.
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QWidget w;
    std::vector<QLabel*> labels;
    // Five labels against four paths leave the last one without an entry.
    for (int i = 0; i < 5; ++i)
        labels.push_back(new QLabel(&w));
    TXInfoAyuda info(&w);
    QStringList started;
    // This callback takes the place of a real start: it records the path and reports success, so
    // nothing is run.
    info.Lanzador = [&](const QString& p) {
        started << p;
        return true;
    };
    const rtl::Variant paths =
        rtl::Variant::Array({exe.toStdString(), plain.toStdString(),
                             dir.filePath("falta").toStdString(), "rm -rf /tmp/x; XNmCarel"});
    info.AsignarEventosMouseDown(labels, paths);
    EXPECT_EQ(info.PathDe(labels[0]), exe);
    EXPECT_EQ(labels[1]->toolTip(), plain) << "the path is shown on the label";
    EXPECT_TRUE(info.Activar(labels[0]));
    EXPECT_FALSE(info.Activar(labels[1])) << "not executable";
    EXPECT_FALSE(info.Activar(labels[2])) << "missing";
    EXPECT_FALSE(info.Activar(labels[3])) << "a command line is no file";
    EXPECT_FALSE(info.Activar(labels[4])) << "beyond the array: no path";
    EXPECT_EQ(started, QStringList{exe});
}

// A help program started from a label inherits the session's environment but never the
// password the host was started with.
TEST(XInfoAyuda, HelpProgramsStartWithoutThePassword) {
    // No Lanzador is set here, so the script really runs and writes the environment it received to
    // env.txt.
    QTemporaryDir dir;
    const QString exe = dir.filePath("XNmAyuda");
    const QString out = dir.filePath("env.txt");
    {
        // The inner scope closes the file before it is run; Linux refuses to execute a file that
        // is still open for writing.
        QFile file(exe);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The output is written under a temporary name and then renamed, so env.txt appears
        // complete and the waiting loop cannot read half of it.
        file.write(("#!/bin/sh\nenv > '" + out + ".tmp' && mv '" + out + ".tmp' '" + out + "'\n")
                       .toUtf8());
    }
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("TARVEL_PASSWORD", "clave-de-prueba");
    // This second variable proves that the environment is passed on at all; without it, a missing
    // password could just mean an empty environment.
    qputenv("TARVEL_AYUDA_MARCA", "heredada");
    QWidget w;
    auto* label = new QLabel(&w);
    TXInfoAyuda info(&w);
    // A single path is accepted in place of an array and goes to the first label.
    info.AsignarEventosMouseDown({label}, rtl::Variant(exe.toStdString()));
    EXPECT_TRUE(info.Activar(label));
    QElapsedTimer t;
    t.start();
    // Activar does not wait for the script, so the test polls for up to ten seconds; if the file
    // never comes, opening it below fails.
    while (!QFile::exists(out) && t.elapsed() < 10000)
        QThread::msleep(20);
    // Cleared before the assertions that can leave the test early, so later tests do not inherit
    // the variables.
    qunsetenv("TARVEL_PASSWORD");
    qunsetenv("TARVEL_AYUDA_MARCA");
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray env = f.readAll();
    EXPECT_TRUE(env.contains("TARVEL_AYUDA_MARCA=heredada"));
    EXPECT_FALSE(env.contains("TARVEL_PASSWORD"));
    // Searching for the value as well catches it under a different variable name.
    EXPECT_FALSE(env.contains("clave-de-prueba"));
}

} // namespace
