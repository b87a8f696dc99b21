#pragma once
// A page control whose pages can hide their tabs: a hidden page keeps its
// place and its contents and comes back where it was.
#include <QTabWidget>
#include <vector>

namespace ui {

class TTabSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool tabVisible READ TabVisible)
public:
    TTabSheet(const QString& name, const QString& caption);
    QString Caption() const { return caption_; }
    bool TabVisible() const;
    void SetTabVisible(bool on);

private:
    friend class TPageControl;
    QString caption_;
    class TPageControl* owner_ = nullptr;
};

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    TPageControl(QWidget* parent, const QString& name);
    // Adds a page at the end; the control owns it.
    TTabSheet* AddPage(const QString& name, const QString& caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Page(int i) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);

private:
    std::vector<TTabSheet*> pages_;
};

} // namespace ui
