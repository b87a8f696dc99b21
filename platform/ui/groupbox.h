#pragma once
// A group box drawn as the platform's group boxes are: the caption sits on
// the top frame line, covering it, and the children stand below the caption
// inside the frame. The styles' own group frames start below the caption
// instead, so that children placed by a form resource straddle the line.
#include <QGroupBox>

namespace ui {

class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    TGroupBox(QWidget* parent, const QString& name, const QString& caption = {});

    // The etched frame: from half a caption below the top edge (the top edge
    // without a caption) to the bottom right corner.
    QRect FrameRect() const;
    // The caption's place on the top frame line (empty without a caption).
    QRect CaptionRect() const;
    // Where children go: inside the frame, below the caption.
    QRect ClientRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace ui
