// What the survey window shows, read from its controls' geometry offscreen:
// radio items inside their group's frame and below its caption, group box
// children likewise, captions inside their pages, the OK panel's buttons
// apart and whole, scroll bars on the scroll box when the window is smaller
// than its content, and texts set by code shown from their start.
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "platform/ui/groupbox.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/scrollbox.h"
#include "tests/survey/ventana_fixture.h"

using testing_support::VentanaTest;

namespace {

struct Tamano {
    int width, height;
};

std::string Nombre(const QWidget* w) {
    return w->objectName().toStdString();
}

std::string Rect(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// Every item of the group: inside the frame, below the caption's text,
// tall enough for its indicator and its text, wide enough for its caption,
// on its own place of a column-major grid of equal rows.
void ComprobarGrupo(const ui::TRadioGroup* g, const std::string& donde) {
    const QFontMetrics fm = g->fontMetrics();
    const int captionBottom = fm.height(); // the caption's text, on the top frame line
    const int indicator = g->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight);
    const int n = static_cast<int>(g->Items().size());
    const int rows = (n + g->Columns() - 1) / g->Columns();
    std::vector<QRect> rects;
    for (int i = 0; i < n; ++i) {
        const QRadioButton* b = g->Button(i);
        const QRect r = b->geometry();
        const std::string what = donde + " " + Nombre(g) + " item " + std::to_string(i) + " \"" +
                                 b->text().toStdString() + "\" at " + Rect(r) + " in " +
                                 std::to_string(g->width()) + "x" + std::to_string(g->height());
        EXPECT_GE(r.top(), captionBottom) << what << ": under the caption";
        EXPECT_GE(r.left(), 2) << what;
        EXPECT_LE(r.right(), g->width() - 3) << what << ": cut by the right frame line";
        EXPECT_LE(r.bottom(), g->height() - 3) << what << ": cut by the bottom frame line";
        EXPECT_TRUE(g->ClientRect().contains(r)) << what;
        EXPECT_GE(r.height(), std::max(indicator, fm.height())) << what << ": clipped";
        EXPECT_GE(r.width(), b->sizeHint().width()) << what << ": caption cut";
        EXPECT_TRUE(b->isVisibleTo(g)) << what;
        rects.push_back(r);
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j)
            EXPECT_FALSE(rects[i].intersects(rects[j]))
                << donde << " " << Nombre(g) << " " << i << " and " << j << " overlap";
        // Down the first column, then the next; rows share the height.
        const QRect& first = rects[static_cast<size_t>(i % rows)];
        EXPECT_EQ(rects[i].top(), rects[0].top() + (i % rows) * rects[0].height()) << i;
        EXPECT_EQ(rects[i].height(), rects[0].height()) << i;
        if (i >= rows) {
            EXPECT_GT(rects[i].left(), first.left()) << i;
        }
    }
    // The rows use the client area: what is left over is less than a row.
    const int used = rows * rects[0].height();
    EXPECT_LT(g->ClientRect().height() - used, rows) << donde << " " << Nombre(g);
}

} // namespace

TEST_F(VentanaTest, RadioGroupsShowEveryItemBelowTheCaptionInsideTheFrame) {
    for (const Tamano t : {Tamano{750, 594}, Tamano{640, 480}, Tamano{300, 200}}) {
        f->CambiarTamano(t.width, t.height);
        const std::string donde = std::to_string(t.width) + "x" + std::to_string(t.height);
        for (const ui::TRadioGroup* g : {f->RdGReporte, f->RdGCausa})
            ComprobarGrupo(g, donde);
    }
    // The groups keep the sizes the form gives them.
    EXPECT_EQ(f->RdGReporte->size(), QSize(512, 54));
    EXPECT_EQ(f->RdGCausa->size(), QSize(279, 61));
    // The third row of the cause group, the first row of the report group.
    EXPECT_EQ(f->RdGCausa->Button(2)->text(), "Por traslado");
    EXPECT_EQ(f->RdGCausa->Button(5)->text(), "Otra");
    EXPECT_EQ(f->RdGCausa->Button(2)->geometry().top(), f->RdGCausa->Button(5)->geometry().top());
    EXPECT_GT(f->RdGReporte->Button(0)->geometry().top(), f->RdGReporte->CaptionRect().bottom());
}

TEST_F(VentanaTest, OkPanelButtonsStandApartInsideThePanel) {
    const std::string primerControl = "Ingrese parametro para Área funcional - Dirección General";
    for (const Tamano t : {Tamano{750, 594}, Tamano{640, 480}}) {
        f->CambiarTamano(t.width, t.height);
        const std::string donde = std::to_string(t.width) + "x" + std::to_string(t.height);
        const QRect panel = f->PnlOkCancel->contentsRect(); // inside the panel's bevel
        for (const ui::TButton* b : {f->BitBtnAcepta, f->BitBtnCancela}) {
            const std::string what = donde + " " + Nombre(b) + " at " + Rect(b->geometry());
            EXPECT_TRUE(panel.contains(b->geometry())) << what << " in " << Rect(panel);
            // The caption fits the button's face.
            QStyleOptionButton o;
            o.initFrom(b);
            o.text = b->text();
            const QRect face = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
            EXPECT_GE(face.width(), b->fontMetrics().horizontalAdvance(b->text())) << what;
            EXPECT_TRUE(b->isVisibleTo(f)) << what;
        }
        EXPECT_FALSE(f->BitBtnAcepta->geometry().intersects(f->BitBtnCancela->geometry()))
            << donde << ": Aceptar " << Rect(f->BitBtnAcepta->geometry()) << ", Cancelar "
            << Rect(f->BitBtnCancela->geometry());
        EXPECT_EQ(f->BitBtnAyuda->pos(), QPoint(279, 10)) << donde;

        // A click at every point of Aceptar's face, where the window delivers
        // it (the panel scrolled into view first at the smaller size), starts
        // the run: with nothing filled in, its first check speaks.
        f->ScBFrm->ensureWidgetVisible(f->PnlOkCancel, 0, 0);
        const size_t antes = Mensajes().size();
        const QRect acepta(f->BitBtnAcepta->mapTo(f, QPoint(0, 0)), f->BitBtnAcepta->size());
        int clics = 0, fuera = 0;
        for (int y = acepta.top(); y <= acepta.bottom(); ++y) {
            for (int x = acepta.left(); x <= acepta.right(); ++x) {
                QWidget* w = f->childAt(x, y);
                if (w != f->BitBtnAcepta) {
                    if (++fuera <= 3)
                        ADD_FAILURE() << donde << ": (" << x << ", " << y << ") lands on "
                                      << (w ? Nombre(w) : "nothing");
                    continue;
                }
                QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(f, QPoint(x, y)));
                ++clics;
            }
        }
        EXPECT_EQ(fuera, 0) << donde;
        ASSERT_TRUE(f->isVisible()) << donde << ": a click closed the window";
        EXPECT_EQ(clics, acepta.width() * acepta.height()) << donde;
        EXPECT_EQ(Mensajes().size() - antes, static_cast<size_t>(clics)) << donde;
        for (size_t i = antes; i < Mensajes().size(); ++i)
            ASSERT_EQ(Mensajes()[i].text, primerControl) << donde;
    }
    // The point of Aceptar's face where Cancelar once lay.
    EXPECT_EQ(f->PnlOkCancel->childAt(150, 32), f->BitBtnAcepta);
}

// The two selector groups draw like the radio groups: the caption on the
// frame line, every child below it inside the frame, whatever the window's
// size. Both show for the monthly sample.
TEST_F(VentanaTest, GroupBoxChildrenStandBelowTheCaptionInsideTheFrame) {
    ASSERT_TRUE(f->RdGReporte->userChoose("Muestra Mensual Manufacturera"));
    for (const Tamano t : {Tamano{750, 594}, Tamano{640, 480}}) {
        f->CambiarTamano(t.width, t.height);
        const std::string donde = std::to_string(t.width) + "x" + std::to_string(t.height);
        for (const char* nombre : {"GrpBoxCosto", "GrpBoxHoras"}) {
            auto* g = qobject_cast<ui::TGroupBox*>(f->findChild<QWidget*>(nombre));
            ASSERT_NE(g, nullptr) << nombre << " draws as the platform's group boxes";
            ASSERT_TRUE(g->isVisibleTo(g->parentWidget())) << nombre;
            const QRect frame = g->FrameRect();
            const QRect caption = g->CaptionRect();
            EXPECT_TRUE(caption.top() < frame.top() && caption.bottom() > frame.top())
                << nombre << ": caption " << Rect(caption) << " on the frame line " << frame.top();
            EXPECT_EQ(frame,
                      QRect(QPoint(0, frame.top()), QPoint(g->width() - 1, g->height() - 1)));
            int hijos = 0;
            for (const QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!w->isVisibleTo(g)) continue;
                ++hijos;
                const std::string what = donde + " " + nombre + " " + Nombre(w) + " at " +
                                         Rect(w->geometry()) + " in " + Rect(g->rect());
                EXPECT_GT(w->geometry().top(), caption.bottom()) << what << ": under the caption";
                EXPECT_TRUE(g->ClientRect().contains(w->geometry())) << what << ": in the frame";
                if (qobject_cast<const QLabel*>(w)) {
                    EXPECT_GE(w->width(), w->sizeHint().width()) << what << ": caption cut";
                }
            }
            EXPECT_EQ(hijos, 8) << nombre << ": two selectors of four controls";
        }
    }
}

// No caption of a page reaches past the page's edge or lies on another, on
// every page each report kind shows.
TEST_F(VentanaTest, EveryLabelStandsWholeInsideItsPage) {
    for (const char* reporte : {"0", "1", "2"}) {
        ASSERT_TRUE(f->RdGReporte->userChoose(reporte));
        for (int i = 0; i < f->PageControl1->PageCount(); ++i) {
            ui::TTabSheet* page = f->PageControl1->Page(i);
            if (!page->TabVisible()) continue;
            f->PageControl1->SetActivePage(page); // a page is laid out once shown
            const std::string pagina =
                std::string("kind ") + reporte + " " + page->objectName().toStdString();
            std::vector<std::pair<const QLabel*, QRect>> etiquetas;
            for (const QLabel* l : page->findChildren<QLabel*>()) {
                if (!l->isVisibleTo(page) || l->text().isEmpty()) continue;
                const QRect r(l->mapTo(page, QPoint(0, 0)), l->size());
                const std::string what = pagina + " " + Nombre(l) + " \"" +
                                         l->text().toStdString() + "\" at " + Rect(r) + " in " +
                                         Rect(page->rect());
                EXPECT_TRUE(page->rect().contains(r)) << what;
                if (!l->wordWrap()) {
                    EXPECT_GE(l->width(), l->sizeHint().width()) << what << ": cut";
                }
                etiquetas.emplace_back(l, r);
            }
            for (size_t x = 0; x < etiquetas.size(); ++x)
                for (size_t y = x + 1; y < etiquetas.size(); ++y)
                    EXPECT_FALSE(etiquetas[x].second.intersects(etiquetas[y].second))
                        << pagina << ": " << Nombre(etiquetas[x].first) << " "
                        << Rect(etiquetas[x].second) << " and " << Nombre(etiquetas[y].first) << " "
                        << Rect(etiquetas[y].second);
        }
    }
}

TEST_F(VentanaTest, RadioGroupItemsFollowTheGroupsSizeAndFont) {
    // Any size a form may give: the rows spread over what the frame holds.
    for (const QSize s : {QSize(279, 61), QSize(279, 90), QSize(400, 140), QSize(240, 75)}) {
        f->RdGCausa->resize(s);
        ComprobarGrupo(f->RdGCausa, "resized");
    }
    QFont big = f->RdGCausa->font();
    big.setPixelSize(big.pixelSize() > 0 ? big.pixelSize() + 3 : 14);
    f->RdGCausa->setFont(big);
    f->RdGCausa->resize(400, 120);
    ComprobarGrupo(f->RdGCausa, "bigger font");
}

TEST_F(VentanaTest, ScrollBoxShowsBarsAsSoonAsTheWindowIsSmallerThanItsContent) {
    struct {
        Tamano size;
        bool horizontal, vertical;
    } cases[] = {
        {{750, 594}, false, false}, // the design size: everything shows
        {{740, 594}, true, false},  // a little narrower: only the width is short
        {{640, 480}, true, true},   // the OK panel and the right column beyond the edges
        {{200, 150}, true, true},   // below any useful size
    };
    const QSize content = f->ScBFrmClient->size();
    for (const auto& c : cases) {
        // No event loop between the resize and the look: a screenshot taken
        // right after a resize must already show the bars.
        f->CambiarTamano(c.size.width, c.size.height);
        const std::string what = std::to_string(c.size.width) + "x" + std::to_string(c.size.height);
        ui::TScrollBox* s = f->ScBFrm;
        const QSize view = s->viewport()->size();
        EXPECT_EQ(s->horizontalScrollBar()->isVisible(), c.horizontal) << what;
        EXPECT_EQ(s->verticalScrollBar()->isVisible(), c.vertical) << what;
        EXPECT_EQ(c.horizontal, view.width() < content.width()) << what;
        EXPECT_EQ(c.vertical, view.height() < content.height()) << what;
        // The bars reach the content's far edges.
        if (c.horizontal) {
            EXPECT_EQ(s->horizontalScrollBar()->maximum(), content.width() - view.width()) << what;
        }
        if (c.vertical) {
            EXPECT_EQ(s->verticalScrollBar()->maximum(), content.height() - view.height()) << what;
        }
    }
    // Sizes of nothing never crash, and the window comes back whole.
    for (const Tamano t : {Tamano{0, 0}, Tamano{1, 1}, Tamano{-5, 30}, Tamano{750, 594}})
        f->CambiarTamano(t.width, t.height);
    EXPECT_FALSE(f->ScBFrm->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(f->ScBFrm->verticalScrollBar()->isVisible());
}

TEST_F(VentanaTest, EditsSetByCodeShowTheirFirstCharacter) {
    db_.Exec({"INSERT INTO nm_carel (COD_EMPR, COD_CARE, NOM_CARE) VALUES "
              "(1, 'PRO01', 'PRODUCCIÓN - PROFESIONALES Y TÉCNICOS DE PLANTA Y LABORATORIO'), "
              "(1, 'OPE01', 'PRODUCCIÓN - OBREROS Y OPERARIOS DE LAS LÍNEAS DE ENSAMBLE')"});
    struct {
        ui::TEdit* code;
        ui::TEdit* name;
        std::string typed;
    } cases[] = {
        {f->EdtProfe, f->EdtProfeNmb, "PRO01"},
        {f->EdtOpera, f->EdtOperaNmb, "OPE01"},
        {f->EdtDirec, f->EdtDirecNmb, "DIR01"},
    };
    f->PageControl1->userChoose("Área Funcional");
    for (const auto& c : cases) {
        Teclear(c.code, c.typed);
        for (const ui::TEdit* e : {c.name, c.code}) {
            const std::string what = Nombre(e) + " \"" + Texto(e) + "\"";
            ASSERT_FALSE(Texto(e).empty()) << what;
            EXPECT_EQ(e->cursorPosition(), 0) << what;
            // The cursor, and so the first letter, stands at the left edge.
            const QRect cursor = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            EXPECT_LE(cursor.left(), e->contentsRect().left() + 4) << what;
        }
    }
    // The long names are wider than their edits: shown from the end, their
    // start would be hidden.
    EXPECT_GT(f->EdtProfeNmb->fontMetrics().horizontalAdvance(f->EdtProfeNmb->text()),
              f->EdtProfeNmb->width());
    EXPECT_EQ(Texto(f->EdtDirec), "DIR01");
}
