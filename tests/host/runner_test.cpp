// The script player on a small window of the control layer: modal answers,
// checks and their failures.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "host/runner.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/radiogroup.h"

namespace {

struct Ventana {
    QWidget w;
    ui::TEdit* edt = new ui::TEdit(&w, "EdtAnoP");
    ui::TEdit* edtC = new ui::TEdit(&w, "EdtAnoC");
    ui::TButton* btn = new ui::TButton(&w, "BitBtnAcepta", "Aceptar");
    ui::TRadioGroup* rdg = new ui::TRadioGroup(&w, "RdGReporte", "Reporte");
    int answer = -1;
    Ventana() {
        w.setObjectName("FrmPrueba");
        rdg->SetItems({"Encuesta", "Muestra"});
        edt->OnChange = [this](QObject*) {
            edtC->SetText(std::to_string(std::stoi(edt->Text()) + 1));
        };
        btn->OnClick = [this](QObject*) {
            answer = ui::MessageDlg("¿Generar " + std::to_string(rdg->ItemIndex()) + "?",
                                    ui::TMsgDlgType::Confirmation, ui::mbYes | ui::mbNo);
        };
        ui::SetBounds(edt, 0, 0, 80, 20);
        ui::SetBounds(btn, 0, 30, 80, 20);
        ui::SetBounds(rdg, 0, 60, 200, 60);
        w.resize(300, 200);
        w.show();
    }
};

int Play(Ventana& v, const std::string& text) {
    host::ScriptError err{};
    bool ok = false;
    auto steps = host::ParseScript(text, err, ok);
    EXPECT_TRUE(ok) << err.message;
    host::Runner r(std::move(steps), &v.w, [&v](int wd, int ht) { v.w.resize(wd, ht); });
    r.Start();
    return QApplication::exec();
}

TEST(HostRunner, ActionsAndModalAnswer) {
    Ventana v;
    QTemporaryDir dir;
    const std::string png = dir.filePath("shot.png").toStdString();
    EXPECT_EQ(Play(v, "set EdtAnoP 2030\n"
                      "expect-text EdtAnoC 2031\n"
                      "choose RdGReporte Muestra\n"
                      "click BitBtnAcepta\n"
                      "answer No \"¿Generar 1?\"\n"
                      "expect-visible BitBtnAcepta yes\n"
                      "resize 320 240\n"
                      "screenshot " +
                          png + "\n"),
              0);
    EXPECT_EQ(v.answer, ui::mrNo);
    EXPECT_EQ(v.w.size(), QSize(320, 240));
    QImage img(QString::fromStdString(png));
    EXPECT_EQ(img.size(), QSize(320, 240));
}

TEST(HostRunner, FailingCheckEndsWithOne) {
    struct {
        std::string script;
    } cases[] = {
        {"expect-text EdtAnoC 1999"},
        {"click NoExiste"},
        {"answer OK"}, // no dialog opens
        {"click BitBtnAcepta\nanswer Yes \"otro texto\""},
        {"export pdf /tmp/x.pdf"}, // no preview open
    };
    for (const auto& c : cases) {
        Ventana v;
        EXPECT_EQ(Play(v, c.script), 1) << c.script;
    }
}

} // namespace
