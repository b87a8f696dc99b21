/*
 * Checks the ui controls through the two ways they change: assignments by code (SetText,
 * SetItemIndex) and actions of a user (userSetText, userChoose, click, key events), which differ
 * in the events they raise and the input they accept. Most controls are locals placed on a QWidget
 * declared before them; locals are destroyed in reverse order, so each leaves its parent before
 * the parent would delete its children. Where a message could appear, a MessageRecorder is created
 * first and its list is read afterwards.
 */
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/colors.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/messages.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/radiogroup.h"

using namespace ui;

// A number is red + 256 * green + 65536 * blue. 15329769 is 0xE9E9E9, whose equal bytes say
// nothing about order; the cases with a single non-zero byte do.
TEST(Colors, NumbersRunBlueGreenRed) {
    struct {
        TColor number;
        QColor color;
    } cases[] = {
        {15329769, QColor(0xE9, 0xE9, 0xE9)}, {16777215, QColor(0xFF, 0xFF, 0xFF)},
        {0x0000FF, QColor(0xFF, 0x00, 0x00)}, // low byte is red
        {0xFF0000, QColor(0x00, 0x00, 0xFF)}, {0x800000, QColor(0x00, 0x00, 0x80)}, // navy
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorFromNumber(c.number), c.color) << c.number;
        EXPECT_EQ(ColorToNumber(c.color), c.number);
    }
    // Red and blue differ here, so swapped bytes would give a light cyan instead of this light
    // yellow.
    EXPECT_EQ(ColorFromNumber(clInfoBk), QColor(0xFF, 0xFF, 0xE1));
}

TEST(Colors, EditKeepsItsColourNumber) {
    QWidget w;
    TEdit e(&w, "EdtAnoC");
    e.SetColor(15329769);
    EXPECT_EQ(e.Color(), 15329769);
    // Base is the palette role Qt uses for the background of text entry fields, so the number must
    // reach it and not only be remembered.
    EXPECT_EQ(e.palette().color(QPalette::Base), QColor(0xE9, 0xE9, 0xE9));
}

TEST(Controls, ObjectNameIsComponentName) {
    QWidget w;
    auto* e = new TEdit(&w, "EdtAnoP");
    auto* r = new TRadioGroup(&w, "RdGReporte", "Reporte a Generar");
    auto* c = new TComboBox(&w, "CmbBoxMes");
    auto* p = new TPageControl(&w, "PageControl1");
    // The pointers are compared, so each name must lead to that very control. Those made with new
    // belong to w and are deleted with it.
    EXPECT_EQ(w.findChild<QWidget*>("EdtAnoP"), e);
    EXPECT_EQ(w.findChild<QWidget*>("RdGReporte"), r);
    EXPECT_EQ(w.findChild<QWidget*>("CmbBoxMes"), c);
    EXPECT_EQ(w.findChild<QWidget*>("PageControl1"), p);
}

TEST(Edit, OnChangeOnlyWhenTextReallyChanges) {
    QWidget w;
    TEdit e(&w, "EdtCodigo");
    int changes = 0;
    // The handler runs inside SetText, before that call returns. SetText("a") therefore comes back
    // with the text already "fijo", which is why writing "fijo" afterwards adds no change.
    e.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &e);
        ++changes;
        e.SetText("fijo"); // writing from within the handler must not recurse for ever
    };
    e.SetText("a");
    EXPECT_EQ(changes, 2); // "a", then "fijo" from the handler; the second write is no change
    e.SetText("fijo");
    EXPECT_EQ(changes, 2);
}

TEST(Edit, KeyPressSeesTextBeforeTheKey) {
    QWidget w;
    TEdit e(&w, "edtBusqueda");
    e.SetText("ab");
    e.end(false); // the user's cursor after the text (code leaves it at the start)
    std::string before;
    // The key is passed by reference and what the handler leaves in it is what gets typed: 0 types
    // nothing, another character takes its place.
    e.OnKeyPress = [&](QObject*, char16_t& key) {
        before = e.Text();
        if (key == u'x') key = 0;    // dropped
        if (key == u'q') key = u'Q'; // changed
    };
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
    // sendEvent delivers the key before it returns, so the result can be checked at once without
    // an event loop.
    QApplication::sendEvent(&e, &c);
    EXPECT_EQ(before, "ab");
    EXPECT_EQ(e.Text(), "abc");
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(&e, &x);
    QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(&e, &q);
    // After "abc" the x was dropped and the q became Q.
    EXPECT_EQ(e.Text(), "abcQ");
}

TEST(Edit, NumbersOnlyRefusesTypedLetters) {
    QWidget w;
    TEdit e(&w, "Edit1");
    e.SetNumbersOnly(true);
    EXPECT_TRUE(e.userSetText("123"));
    // The whole text is refused, not trimmed to its digits: the edit keeps "123" and does not
    // become "12".
    EXPECT_FALSE(e.userSetText("12a"));
    EXPECT_EQ(e.Text(), "123");
}

TEST(Edit, HandlerExceptionIsShownNotThrown) {
    // Has to exist before the handler throws, so that the message lands in its list instead of in
    // a box that waits for someone to close it.
    MessageRecorder rec;
    QWidget w;
    TEdit e(&w, "EdtAnoP");
    e.OnChange = [](QObject*) { throw std::runtime_error("'x' is not a valid integer value"); };
    EXPECT_NO_THROW(e.SetText("x"));
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_EQ(rec.Messages()[0].text, "'x' is not a valid integer value");
    EXPECT_EQ(rec.Messages()[0].kind, "ErrorMessage");
}

TEST(RadioGroup, ItemIndexAndClick) {
    QWidget w;
    TRadioGroup g(&w, "RdGCausa", "Causa");
    g.SetColumns(2);
    g.SetItems({"Liquidada", "Por huelga", "Otra"});
    EXPECT_EQ(g.ItemIndex(), -1);
    g.SetItemIndex(0);
    EXPECT_TRUE(g.Button(0)->isChecked());
    std::vector<int> seen;
    g.OnClick = [&](QObject*) { seen.push_back(g.ItemIndex()); };
    g.SetItemIndex(1); // code assignment: no click
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(g.userChoose("Otra"));
    // A choice can be named by caption or by index: "Otra" is item 2 and "0" is item 0, which
    // gives {2, 0}. "Ninguna" is neither, so the call returns false and raises no click.
    EXPECT_TRUE(g.userChoose("0"));
    EXPECT_FALSE(g.userChoose("Ninguna"));
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    EXPECT_EQ(g.property("itemIndex").toInt(), 0);
    g.setEnabled(false);
    // Disabling stops the user only; the assignment by code below still works.
    EXPECT_FALSE(g.userChoose("Otra"));
    g.SetItemIndex(-1);
    EXPECT_EQ(g.ItemIndex(), -1);
    // Exclusive radio buttons do not normally let the checked one be unchecked directly, so going
    // back to -1 needs its own check on the button as well as on the index.
    EXPECT_FALSE(g.Button(0)->isChecked());
}

// A group box and a radio group draw alike: the etched frame line runs
// through the caption's middle, the caption covers it, and children go
// below the caption inside the frame.
TEST(GroupBox, CaptionStandsOnTheFrameLineLikeTheRadioGroups) {
    QWidget w;
    TGroupBox grupo(&w, "GrpBoxHoras", "Prototipos Horas Trabajadas");
    TRadioGroup radios(&w, "RdGCausa", "Causa");
    TGroupBox sinTitulo(&w, "GroupBox9");
    // The cast gives all three entries one pointer type, which the braced list needs.
    for (TGroupBox* g : {&grupo, static_cast<TGroupBox*>(&radios), &sinTitulo}) {
        g->resize(300, 72);
        const std::string what = g->objectName().toStdString();
        const QRect frame = g->FrameRect();
        const QRect caption = g->CaptionRect();
        const QRect client = g->ClientRect();
        if (g->title().isEmpty()) {
            EXPECT_TRUE(caption.isEmpty()) << what;
            EXPECT_EQ(frame, g->rect()) << what;
        } else {
            // Rows count downwards: the caption starts above the frame's top row and ends below
            // it, so the line passes behind it, and the client area starts lower still.
            EXPECT_LT(caption.top(), frame.top()) << what;
            EXPECT_GT(caption.bottom(), frame.top()) << what;
            EXPECT_GT(client.top(), caption.bottom()) << what;
        }
        EXPECT_TRUE(frame.contains(client)) << what;
        EXPECT_GT(client.left(), frame.left()) << what;
        EXPECT_LT(client.right(), frame.right()) << what;
        EXPECT_LT(client.bottom(), frame.bottom()) << what;
        // The line is painted where FrameRect says: its top row right of the
        // caption, and nothing above it there.
        const QImage img = g->grab().toImage();
        // Column 280 of 300, right of the captions and clear of the frame's right edge.
        const int x = g->width() - 20;
        EXPECT_EQ(img.pixelColor(x, frame.top()).name(), g->palette().dark().color().name())
            << what;
        // Without a caption the frame fills the whole control and starts at row 0, so there is no
        // row above it to look at.
        if (frame.top() > 0) {
            EXPECT_EQ(img.pixelColor(x, frame.top() - 1).name(),
                      g->palette().window().color().name())
                << what;
        }
    }
}

TEST(ComboBox, EditableShowsTextWithNoItemChosen) {
    QWidget w;
    TComboBox c(&w, "CmbBoxMes");
    QStringList months;
    for (int i = 1; i <= 12; ++i)
        months << QString::number(i);
    c.SetItems(months);
    c.SetText("12");
    // "12" is also the text of the last item, yet assigning it to an editable box chooses no item.
    EXPECT_EQ(c.ItemIndex(), -1);
    EXPECT_EQ(c.Text(), "12");

    int changes = 0;
    c.OnChange = [&](QObject*) { ++changes; };
    EXPECT_TRUE(c.userChoose("11"));
    // Items count from 0, so "11" is at index 10.
    EXPECT_EQ(c.ItemIndex(), 10);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(c.userSetText("7"));
    EXPECT_EQ(c.ItemIndex(), -1) << "typing does not choose an item";
    EXPECT_EQ(c.Text(), "7");
    EXPECT_EQ(changes, 2);
}

TEST(ComboBox, AddingFirstItemChoosesNothing) {
    QWidget w;
    TComboBox c(&w, "CmbCampos", TComboStyle::DropDownList);
    c.AddItem("COD_CARE");
    c.AddItem("NOM_CARE");
    // A plain QComboBox that is not editable selects the first item added to an empty list; this
    // one must stay at -1.
    EXPECT_EQ(c.ItemIndex(), -1);
    c.SetItemIndex(0);
    EXPECT_EQ(c.Text(), "COD_CARE");
    // In the list-only style the text can only be that of an item, so setting it chooses the
    // match, unlike in the editable box above.
    c.SetText("NOM_CARE");
    EXPECT_EQ(c.ItemIndex(), 1);
}

TEST(PageControl, HiddenTabKeepsPlaceAndComesBack) {
    QWidget w;
    TPageControl pc(&w, "PageControl1");
    TTabSheet* a = pc.AddPage("TabShGnral", "Generales");
    TTabSheet* b = pc.AddPage("TabShCostos", "Costos");
    TTabSheet* c = pc.AddPage("TabShModalidad", "Modalidades");
    b->SetTabVisible(false);
    EXPECT_TRUE(a->TabVisible());
    EXPECT_FALSE(b->TabVisible());
    EXPECT_FALSE(b->property("tabVisible").toBool());
    b->SetTabVisible(true);
    // Hiding does not take the page out of the count: b is back at index 1 and c is still page 2.
    // The active page was a throughout, so it is not disturbed.
    EXPECT_EQ(pc.indexOf(b), 1);
    EXPECT_EQ(pc.Page(2), c);
    EXPECT_EQ(pc.ActivePage(), a);
}

TEST(ModalForm, ButtonModalResultClosesAfterHandler) {
    TModalForm f(nullptr, "Captura");
    auto* ok = new TButton(&f, "BitBtnAceptar", "Aceptar");
    ok->ModalResult = mrOk;
    bool handled = false;
    ok->OnClick = [&](QObject*) {
        handled = true;
        // The handler must run while the form is still open; ModalResult closes it only
        // afterwards.
        EXPECT_TRUE(f.isVisible());
    };
    // open() returns at once, unlike exec(), so the test can go on and click.
    f.open();
    ok->click();
    EXPECT_TRUE(handled);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.ModalResult(), mrOk);
    f.open();
    f.reject();
    // The mrOk of the first round must not survive into the second.
    EXPECT_EQ(f.ModalResult(), mrCancel);
}

TEST(Messages, HandlerAnswersInsteadOfBox) {
    MessageRecorder rec(mrNo);
    // The answer comes from the recorder, which was made with mrNo, so nobody has to press a
    // button. The question is still recorded, which makes the message below number 1 in the list.
    EXPECT_EQ(MessageDlg("¿Continuar?", TMsgDlgType::Confirmation, mbYes | mbNo), mrNo);
    ShowMessage("[Error en TITULOS][Falta definicion de titulos]");
    ASSERT_EQ(rec.Messages().size(), 2u);
    EXPECT_EQ(rec.Messages()[1].text, "[Error en TITULOS][Falta definicion de titulos]");
    EXPECT_EQ(rec.Messages()[1].kind, "ShowMessage");
}
