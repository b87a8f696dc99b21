// Picks through the real lookup dialog: the pick button opens it modally
// over the company's catalogue, the user accepts the listed row or cancels.
// The dialog is driven by its component names only.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTimer>

#include "common/DLLUFORM.h"
#include "platform/tarvelctl/Xpfield.h"
#include "tests/survey/ventana_fixture.h"

namespace {

class DialogoRealTest : public testing_support::VentanaTest {
protected:
    void SetUp() override {
        VentanaTest::SetUp();
        tarvelproc::Application().CreateForm(Captura);
    }
    void TearDown() override {
        if (Captura) tarvelproc::Application().Free(Captura);
        Captura = nullptr;
        VentanaTest::TearDown();
    }

    // Once the dialog shows: counts its rows, then presses the button.
    void Responder(const QString& boton) {
        filas_ = -1;
        intentos_ = 0;
        Esperar(boton);
    }
    int filas_ = -1;

private:
    void Esperar(const QString& boton) {
        QTimer::singleShot(20, [this, boton] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != "Captura") {
                if (++intentos_ < 250) Esperar(boton);
                return;
            }
            if (auto* grid = w->findChild<QAbstractItemView*>())
                filas_ = grid->model() ? grid->model()->rowCount() : -1;
            if (auto* b = w->findChild<QAbstractButton*>(boton)) b->click();
        });
    }
    int intentos_ = 0;
};

TEST_F(DialogoRealTest, AcceptedRowIsWrittenBackAndOnlyActiveOrFormalRowsAreOffered) {
    struct {
        tarvelctl::TXPField* xpf;
        ui::TEdit *edt, *nmb;
        const char *codigo, *nombre;
    } cases[] = {
        // The inactive cost centre 11 and the modality of type "N" are not listed.
        {f->XPFCto1, f->EdtCosto1, f->EdtNmbCosto1, "510", "Investigación"},
        {f->XPFModa, f->EdtModa, f->EdtModaNmb, "PR", "Profesional"},
    };
    for (const auto& c : cases) {
        Responder("BitBtnAceptar");
        c.xpf->click();
        EXPECT_EQ(filas_, 1) << c.codigo;
        EXPECT_EQ(Texto(c.edt), c.codigo);
        EXPECT_EQ(Texto(c.nmb).rfind(c.nombre, 0), 0u) << Texto(c.nmb);
    }
    EXPECT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
}

TEST_F(DialogoRealTest, CancelledDialogChangesNothing) {
    Teclear(f->EdtDirec, "ADM01");
    Responder("BitBtn2");
    f->XPFDirec->click();
    EXPECT_EQ(filas_, 2) << "the company's two related positions";
    EXPECT_EQ(Texto(f->EdtDirec), "ADM01");
    EXPECT_EQ(Texto(f->EdtDirecNmb), "Administración");
    EXPECT_EQ(f->XPFDirec->Valores.Items(), (std::vector<std::string>{"COD_CARE", "NOM_CARE"}));
    EXPECT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
}

} // namespace
