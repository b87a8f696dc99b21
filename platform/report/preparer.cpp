/*
 * Runs a report template over its bound datasets and builds the finished pages of positioned
 * items. run walks the data bands; for a row it adds to the sums, calls the band's handler, lays
 * the band out and places it at cursor_, opening pages as they fill. Expressions and handlers call
 * back into the same object through its two context interfaces, so they see the current row, page
 * and line. Visibility, ticks and handler texts last from band to band within a run. Layout works
 * in band coordinates, and place moves the result to page coordinates.
 */
#include "platform/report/preparer.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/report/band_layout.h"
#include "platform/report/text_layout.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/guard.h"
#include "platform/rtl/strutils.h"

namespace report {

namespace {

// Slack in mm for comparing positions summed in floating point, so that rounding does not push a
// band that exactly fills the page onto the next one.
constexpr double kEps = 1e-6;

// What a handler may change on an object, kept apart from the const template. hasText tells a text
// set by a handler, even an empty one, from none set. A value stays for later prints of the object
// until a handler changes it again.
struct ObjectState {
    bool hasText = false;
    std::string text;
    bool checked = false;
    bool visible = true;
};

// A date value prints only the parts it has: 0.25 as a time, 45000 as a date, 45000.25 as both. A
// plain 0 has neither part and prints as a date.
std::string defaultText(const rtl::Variant& v) {
    if (v.Type() == rtl::VarType::Date) {
        double d = v.ToDateTime();
        if (rtl::DatePart(d) == 0 && rtl::TimePart(d) != 0) return rtl::TimeToStr(d);
        if (rtl::TimePart(d) == 0) return rtl::DateToStr(d);
        return rtl::DateTimeToStr(d);
    }
    return v.ToString();
}

// Serves a single run, since run moves the finished report out of out_. The template and the
// bindings are held by reference and must outlive it.
class Preparer : public EvalContext, public ScriptContext {
public:
    Preparer(const ReportTemplate& t, const Bindings& b) : t_(t), b_(b) {}

    PreparedReport run() {
        checkHandlers();
        initState();
        out_.title = QString::fromStdString(t_.name);
        out_.paperCode = t_.page.paperCode;
        out_.landscape = t_.page.landscape;
        out_.marginLeft = t_.page.marginLeft;
        out_.marginTop = t_.page.marginTop;
        out_.marginRight = t_.page.marginRight;
        out_.marginBottom = t_.page.marginBottom;
        // The first page header prints before any data band walks its
        // dataset; it shows the first row (the company on the layouts'
        // heads), not where the last run left the cursor.
        for (const auto& [name, ds] : b_.datasets)
            if (ds) ds->first();
        // Opens page 1 whatever the data holds, so a report without rows still has a page.
        newPage();
        for (const auto& band : t_.bands)
            printDataBand(*band);
        // newPage closes the page before it, so only the last page is left to close here.
        finishPage();
        return std::move(out_);
    }

    // --- EvalContext ------------------------------------------------------
    rtl::Variant variable(const std::string& name) override {
        const VariableDecl* d = t_.findVariable(name);
        if (!d) throw rtl::Exception("unknown variable '" + name + "'");
        // The declared value stands unless getValue changes v. An exception thrown by getValue is
        // marked as foreign, and guarded and accumulate then pass it on with its message
        // untouched.
        rtl::Variant v = d->initial;
        if (b_.getValue) {
            rtl::UndoOnFailure foreign([this] { foreign_ = true; });
            b_.getValue(name, v);
        }
        return v;
    }

    rtl::Variant field(const std::string& dataset, const std::string& field) override {
        ReportDataset* ds = datasetOf(dataset);
        // Past the end there is no current row to ask, so the copy made by keepLastRow answers.
        if (ds->eof()) return lastRowValue(dataset, field);
        if (!ds->hasField(field))
            throw rtl::EDatabaseError("dataset '" + dataset + "' has no field '" + field + "'");
        return ds->fieldValue(field);
    }

    rtl::Variant builtin(Builtin which) override {
        switch (which) {
        case Builtin::Page:
            // newPage adds the page before it lays out the page header, so the count is already
            // the 1-based number of the page being filled, for the header as well.
            return rtl::Variant(int32_t(out_.pageCount()));
        case Builtin::Date:
            return rtl::Variant::FromDate(rtl::DatePart(b_.printTime));
        case Builtin::Time:
            return rtl::Variant::FromDate(rtl::TimePart(b_.printTime));
        case Builtin::Line:
            return rtl::Variant(int32_t(line_));
        }
        return {};
    }

    rtl::Variant aggregate(int index) override {
        // Values 2 and 3 give the integer 5; once 0.5 joins them, allInt is false and the result
        // is the double 5.5, since dsum has taken in the integers too. With nothing added the sum
        // is the integer 0.
        const Acc& a = acc_.at(index);
        if (a.allInt) return rtl::Variant(a.isum);
        return rtl::Variant(a.dsum);
    }

    // --- ScriptContext ----------------------------------------------------
    void setText(const std::string& object, const std::string& text) override {
        ObjectState& s = stateOf(object);
        s.hasText = true;
        s.text = text;
    }
    void setChecked(const std::string& object, bool checked) override {
        stateOf(object).checked = checked;
    }
    bool checked(const std::string& object) const override {
        auto it = state_.find(object);
        if (it == state_.end()) throw rtl::Exception("no object named '" + object + "'");
        return it->second.checked;
    }
    void setVisible(const std::string& name, bool visible) override {
        // Bands are looked up first, so a name shared by a band and an object reaches the band
        // alone. A name that is neither raises through stateOf.
        auto b = bandVisible_.find(name);
        if (b != bandVisible_.end())
            b->second = visible;
        else
            stateOf(name).visible = visible;
    }
    int page() const override { return out_.pageCount(); }
    const std::string& band() const override { return currentBand_ ? currentBand_->name : empty_; }

private:
    struct Acc {
        int64_t isum = 0;
        double dsum = 0;
        bool allInt = true;
    };

    // An unknown name raises instead of adding an entry, so a misspelt name in a handler does not
    // go unnoticed.
    ObjectState& stateOf(const std::string& object) {
        auto it = state_.find(object);
        if (it == state_.end()) throw rtl::Exception("no object named '" + object + "'");
        return it->second;
    }

    ReportDataset* datasetOf(const std::string& name) {
        // Names match without regard to case. An entry bound to a null pointer counts as not
        // bound.
        for (const auto& [n, ds] : b_.datasets)
            if (ds && rtl::SameText(n, name)) return ds;
        throw rtl::Exception("dataset '" + name + "' is not bound to the report");
    }

    template <class Fn> void forEachBand(Fn&& fn) {
        // A lambda cannot name itself, so visit receives itself as self in order to recurse. The
        // order is the band, its header, footer, child and details, which is not the order of
        // printing.
        auto visit = [&](const Band& b, auto&& self) -> void {
            fn(b);
            if (b.header) self(*b.header, self);
            if (b.footer) self(*b.footer, self);
            if (b.child) self(*b.child, self);
            for (const auto& d : b.details)
                self(*d, self);
        };
        if (t_.pageHeader) visit(*t_.pageHeader, visit);
        for (const auto& b : t_.bands)
            visit(*b, visit);
        if (t_.pageFooter) visit(*t_.pageFooter, visit);
    }

    // Runs before the first page is made, so a missing handler stops the report at the start and
    // not in the middle of its rows.
    void checkHandlers() {
        forEachBand([&](const Band& b) {
            if (!b.beforePrint.empty() && !b_.handlers.count(b.beforePrint))
                throw rtl::Exception(t_.file.toStdString() + ": " + b.name +
                                     ": before-print handler '" + b.beforePrint +
                                     "' is not registered");
        });
    }

    // Every preparation starts from the template as stored: nothing that a
    // handler changed in an earlier run (a ticked box) carries over.
    void initState() {
        state_.clear();
        bandVisible_.clear();
        forEachBand([&](const Band& b) {
            // Every band and object gets its entry here. The later bandVisible_[name] lookups
            // count on it: a missing entry would be created as false and hide the band, and
            // state_.at in layoutBand would throw.
            bandVisible_[b.name] = b.visible;
            for (const auto& o : b.objects)
                state_[o.name] = ObjectState{false, {}, o.checked, o.visible};
        });
        acc_.assign(t_.aggregates.size(), Acc{});
        collectFieldsRead();
        byBand_.clear();
        byOwner_.clear();
        // Indexes the sums two ways: by the band whose rows feed them, for accumulate, and by the
        // band that owns them, for resetOwned. A sum over a data band owned by its footer grows
        // with the rows and is cleared once the footer has printed.
        for (size_t i = 0; i < t_.aggregates.size(); ++i) {
            byBand_[t_.aggregates[i].band].push_back(static_cast<int>(i));
            byOwner_[t_.aggregates[i].owner].push_back(static_cast<int>(i));
        }
    }

    // --- a dataset past its last row --------------------------------------
    // A data band leaves its dataset past the last row, yet a band printed
    // afterwards may still read it: the page header of a page that a later
    // band over the same dataset begins (the company of the layouts' heads,
    // under a list that runs onto a second page). There the dataset reads as
    // its last row, as the data layer's datasets keep it; a dataset that had
    // no row reads as Null. Only the fields the template reads are kept.
    static std::string key(const std::string& dataset) { return rtl::UpperCase(dataset); }

    // Walks the text and highlight expressions and the picture fields of all bands, so that
    // keepLastRow copies no column, and above all no picture, that nothing prints.
    void collectFieldsRead() {
        read_.clear();
        last_.clear();
        auto visit = [&](const Expr& e, auto&& self) -> void {
            if (e.a) self(*e.a, self);
            if (e.b) self(*e.b, self);
            if (e.kind == Expr::Kind::Field) read_[key(e.dataset)].values.insert(e.field);
        };
        forEachBand([&](const Band& b) {
            for (const auto& o : b.objects) {
                for (const auto& seg : o.text.segments)
                    if (seg.expr) visit(*seg.expr, visit);
                if (o.highlight) visit(*o.highlight, visit);
                if (!o.pictureDataset.empty())
                    read_[key(o.pictureDataset)].blobs.insert(o.pictureField);
            }
        });
    }

    void keepLastRow(const std::string& dataset, ReportDataset& ds) {
        auto it = read_.find(key(dataset));
        // Called before the dataset moves on, for each row, because a row is known to be the last
        // only after next. Each copy replaces the one before; at the end of the data there is
        // nothing to copy and the earlier copy stays.
        if (it == read_.end() || ds.eof()) return;
        LastRow& row = last_[it->first];
        row.values.clear();
        row.blobs.clear();
        for (const auto& f : it->second.values)
            if (ds.hasField(f)) row.values[rtl::UpperCase(f)] = ds.fieldValue(f);
        for (const auto& f : it->second.blobs)
            if (ds.hasField(f)) row.blobs[rtl::UpperCase(f)] = ds.blob(f);
    }

    rtl::Variant lastRowValue(const std::string& dataset, const std::string& field) const {
        auto it = last_.find(key(dataset));
        if (it == last_.end()) return rtl::Variant::Null();
        auto v = it->second.values.find(rtl::UpperCase(field));
        return v == it->second.values.end() ? rtl::Variant::Null() : v->second;
    }

    QByteArray lastRowBlob(const std::string& dataset, const std::string& field) const {
        auto it = last_.find(key(dataset));
        if (it == last_.end()) return {};
        auto v = it->second.blobs.find(rtl::UpperCase(field));
        return v == it->second.blobs.end() ? QByteArray() : v->second;
    }

    // --- evaluation with the object named in errors ------------------------
    template <class Fn> auto guarded(const ReportObject& o, const std::string& what, Fn&& fn) {
        // Cleared before each evaluation, or a mark left by an earlier exception would keep the
        // object's name out of this one's message.
        foreign_ = false;
        try {
            return fn();
        } catch (rtl::Exception& e) {
            if (foreign_) throw;
            e.SetMessage(o.name + ": " + what + ": " + e.Message());
            throw;
        }
    }

    std::string display(const ReportObject& o, const rtl::Variant& v) {
        // A number format takes precedence over a date format, and a Null prints as nothing under
        // either.
        if (!o.numberFormat.empty()) {
            if (v.IsClear()) return "";
            rtl::Variant n;
            try {
                n = toNumber(v);
            } catch (const rtl::EConvertError&) {
                return v.ToString(); // a text that is no number prints as it is
            }
            // The value goes in as a double, so an integer too reaches a format such as "%2.0n" as
            // a floating-point argument.
            return rtl::Format(o.numberFormat, {rtl::Variant(n.ToDouble())});
        }
        if (!o.dateFormat.empty()) {
            if (v.IsClear()) return "";
            // A text is first read as a date and time; one that cannot be read prints unchanged.
            if (v.IsText()) {
                rtl::TDateTime d;
                if (!rtl::TryStrToDateTime(v.ToString(), d)) return v.ToString();
                return rtl::FormatDateTime(o.dateFormat, d);
            }
            return rtl::FormatDateTime(o.dateFormat, v.ToDateTime());
        }
        return defaultText(v);
    }

    // Builds the item for one print of an object from the template, the handler's changes and the
    // current row. The rectangle is still relative to the band, at its template size; layoutBand
    // grows and moves it, and place adds the page position.
    PreparedItem makeItem(const ReportObject& o, const ObjectState& st) {
        PreparedItem it;
        it.kind = o.kind;
        it.name = QString::fromStdString(o.name);
        it.rect = QRectF(o.x, o.y, o.w, o.h);
        it.font = o.font;
        it.hasFill = o.hasFill;
        it.fill = o.fill;
        it.frame = o.frame;
        it.frameWidth = o.frameWidth;
        it.frameColor = o.frameColor;
        it.halign = o.halign;
        it.valign = o.valign;
        it.wordWrap = o.wordWrap;
        it.rotation = o.rotation;
        it.radius = o.radius;
        it.lineWidth = o.lineWidth;
        it.center = o.center;
        it.stretch = o.stretch;
        it.keepAspect = o.keepAspect;
        it.transparent = o.transparent;
        switch (o.kind) {
        case ObjectKind::Text: {
            std::string s;
            // A handler's text replaces the expressions altogether. They are not evaluated, and
            // isNumber stays false even when the text looks like a number.
            if (st.hasText) {
                s = st.text;
            } else {
                for (const auto& seg : o.text.segments) {
                    if (!seg.expr) {
                        s += seg.literal;
                        continue;
                    }
                    rtl::Variant v = guarded(o, "expression \"" + seg.source + "\"",
                                             [&] { return evaluate(*seg.expr, *this); });
                    std::string shown = guarded(o, "expression \"" + seg.source + "\"",
                                                [&] { return display(o, v); });
                    // Only a text made of one expression can count as a number: a literal around
                    // it, as in "Total: " before a sum, makes the whole a text. The number keeps
                    // its full value, so 1234.567 printed through "%2.0n" shows rounded but is
                    // stored as 1234.567.
                    if (o.text.isSingleExpression()) {
                        rtl::Variant n;
                        if (v.IsNumeric()) {
                            it.isNumber = true;
                            it.number = v.ToDouble();
                        } else if (!o.numberFormat.empty() && !v.IsClear()) {
                            // A text field such as "12" under a number format counts as a number
                            // too. If the conversion fails the item stays a text, matching
                            // display, which prints such a value unchanged.
                            try {
                                it.number = toNumber(v).ToDouble();
                                it.isNumber = true;
                            } catch (const rtl::EConvertError&) {
                            }
                        }
                        if (it.isNumber && !o.numberFormat.empty() && !v.IsClear())
                            it.displayFormat = QString::fromStdString(o.numberFormat);
                    }
                    s += shown;
                }
            }
            if (o.html) {
                parseHtml(QString::fromStdString(s), it.text, it.runs);
            } else {
                it.text = QString::fromStdString(s);
            }
            // Evaluated for each print, also when a handler set the text. Fill and text colour
            // apply independently, each only if the highlight defines it.
            if (o.highlight) {
                bool on = guarded(o, "highlight condition \"" + o.highlightSource + "\"",
                                  [&] { return toCondition(evaluate(*o.highlight, *this)); });
                if (on) {
                    if (o.highlightHasFill) it.hasFill = true, it.fill = o.highlightFill;
                    if (o.highlightHasColor) it.font.color = o.highlightColor;
                }
            }
            break;
        }
        case ObjectKind::Picture: {
            if (!o.pictureDataset.empty()) {
                it.image =
                    guarded(o, "picture field " + o.pictureDataset + "." + o.pictureField, [&] {
                        ReportDataset* ds = datasetOf(o.pictureDataset);
                        if (ds->eof()) return lastRowBlob(o.pictureDataset, o.pictureField);
                        if (!ds->hasField(o.pictureField))
                            throw rtl::EDatabaseError("dataset '" + o.pictureDataset +
                                                      "' has no field '" + o.pictureField + "'");
                        return ds->blob(o.pictureField);
                    });
                // Bytes that Qt cannot decode are dropped, so the default picture below stands in
                // for them as it does for an empty field.
                if (!it.image.isEmpty() && QImage::fromData(it.image).isNull()) it.image.clear();
            }
            if (it.image.isEmpty()) it.image = o.defaultPicture;
            break;
        }
        case ObjectKind::CheckBox:
            it.checked = st.checked;
            break;
        default:
            break;
        }
        return it;
    }

    // Works in passes that depend on each other: texts grow first, then objects below them move
    // down, then the band's height is taken from the result, and last the objects that fill the
    // band stretch to that height.
    BandLayout layoutBand(const Band& b) {
        BandLayout L;
        // Ties an item to its template object by index, since a pointer into L.items would dangle
        // when the vector reallocates.
        struct Placed {
            const ReportObject* o;
            size_t item;
        };
        std::vector<Placed> placed;
        for (const auto& o : b.objects) {
            const ObjectState& st = state_.at(o.name);
            // A hidden object makes no item, so it neither pushes others down nor stretches the
            // band.
            if (!st.visible) continue;
            L.items.push_back(makeItem(o, st));
            PreparedItem& it = L.items.back();
            // A text turned by 90 or 270 degrees keeps its template height, as its lines do not
            // stack downwards.
            if (o.grow == GrowMode::ToText && o.kind == ObjectKind::Text &&
                (o.rotation == 0 || o.rotation == 180))
                it.rect.setHeight(std::max(o.h, measureTextHeight(it)));
            placed.push_back(Placed{&o, L.items.size() - 1});
        }
        // Objects that move down when a stretched object above them grows,
        // taken from the top so that a moved object moves those below it.
        std::vector<size_t> order(placed.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return placed[a].o->y < placed[b].o->y; });
        for (size_t oi = 0; oi < order.size(); ++oi) {
            const Placed& p = placed[order[oi]];
            if (p.o->shift == ShiftMode::None) continue;
            double delta = 0;
            for (size_t oj = 0; oj < oi; ++oj) {
                const Placed& q = placed[order[oj]];
                // Only an object that starts higher in the template and shares some of the width
                // can push this one.
                if (q.o->y >= p.o->y - kEps) continue;
                if (q.o->x >= p.o->x + p.o->w - kEps || p.o->x >= q.o->x + q.o->w - kEps) continue;
                const PreparedItem& qi = L.items[q.item];
                // Measured from the template's bottom edge, so it holds both the object's own
                // growth and any move already applied to it. The largest growth is taken and not
                // the sum, which would count a chain of moves twice.
                double growth = qi.rect.bottom() - (q.o->y + q.o->h);
                if (growth <= kEps) continue;
                // An object at 0 mm, 5 mm high, that grows to 7 mm moves one at 8 mm by 2 mm under
                // Always; under the other mode it stays, as 7 does not reach 8. Grown to 12 mm, it
                // moves it by 7 mm under both.
                if (p.o->shift == ShiftMode::Always || qi.rect.bottom() > p.o->y + kEps)
                    delta = std::max(delta, growth);
            }
            L.items[p.item].rect.translate(0, delta);
        }
        L.height = b.height;
        // Stretching only adds height: a band of 10 mm with an item ending at 20 mm becomes 20 mm,
        // while one with shorter items stays at 10 mm.
        if (b.stretch)
            for (const auto& it : L.items)
                L.height = std::max(L.height, it.rect.bottom());
        for (const auto& p : placed)
            if (p.o->grow == GrowMode::ToBand) {
                QRectF& r = L.items[p.item].rect;
                r.setHeight(std::max(r.height(), L.height - r.top()));
            }
        return L;
    }

    // --- pages ------------------------------------------------------------
    double pageTop() const { return t_.page.marginTop; }
    // The lowest y the body may reach: a page of 279.4 mm with a 10 mm margin and a 15 mm footer
    // gives 254.4 mm.
    double bottomLimit() const {
        double footer = t_.pageFooter && t_.pageFooter->visible ? t_.pageFooter->height : 0;
        return t_.page.pageHeight() - t_.page.marginBottom - footer;
    }

    // Copies a layout onto the last page, which must exist. With a left margin of 10 mm, an item
    // at 20, 3 in a band placed at y 50 lands at 30, 53. The band's record spans the full content
    // width, whatever its items cover.
    void place(const Band& b, const BandLayout& L, double y) {
        PreparedPage& page = out_.pages.back();
        for (const auto& it : L.items) {
            page.items.push_back(it);
            page.items.back().rect.translate(t_.page.marginLeft, y);
        }
        page.bands.push_back(
            PreparedBand{QString::fromStdString(b.name),
                         QRectF(t_.page.marginLeft, y, t_.page.contentWidth(), L.height)});
    }

    void newPage() {
        // The old page is closed before the new one is added, so its footer still reads the old
        // page number and its own sums.
        if (!out_.pages.empty()) finishPage();
        PreparedPage p;
        p.widthMm = t_.page.pageWidth();
        p.heightMm = t_.page.pageHeight();
        out_.pages.push_back(std::move(p));
        cursor_ = pageTop();
        pageHasBody_ = false;
        if (t_.pageHeader && bandVisible_[t_.pageHeader->name]) {
            const Band& h = *t_.pageHeader;
            runHandler(h);
            BandLayout L = layoutBand(h);
            place(h, L, cursor_);
            cursor_ += L.height;
            if (h.child) printBand(*h.child);
            resetOwned(h);
        }
        if (b_.progress) b_.progress(out_.pageCount());
    }

    void finishPage() {
        if (!t_.pageFooter || !bandVisible_[t_.pageFooter->name]) return;
        const Band& f = *t_.pageFooter;
        runHandler(f);
        BandLayout L = layoutBand(f);
        // Placed from the bottom margin upwards by its laid-out height, without touching cursor_.
        place(f, L, t_.page.pageHeight() - t_.page.marginBottom - L.height);
        resetOwned(f);
    }

    void runHandler(const Band& b) {
        // Set for a band without a handler too, so band() does not go on naming an earlier one.
        currentBand_ = &b;
        if (b.beforePrint.empty()) return;
        b_.handlers.at(b.beforePrint)(*this);
    }

    // Called after the band has printed, so the band still shows its total. A sum with the flag
    // tested here is left alone and runs on through the report.
    void resetOwned(const Band& b) {
        auto it = byOwner_.find(b.name);
        if (it == byOwner_.end()) return;
        for (int i : it->second)
            if (!(t_.aggregates[i].flags & 2)) acc_[i] = Acc{};
    }

    // Adds the current row to the sums fed by this band. A Null is skipped, so it neither counts
    // as 0 nor turns an integer sum into a double.
    void accumulate(const Band& b) {
        auto it = byBand_.find(b.name);
        if (it == byBand_.end()) return;
        for (int i : it->second) {
            const AggregateDecl& d = t_.aggregates[i];
            rtl::Variant n;
            foreign_ = false;
            try {
                rtl::Variant v = evaluate(*d.argument, *this);
                if (v.IsClear()) continue;
                n = toNumber(v);
            } catch (rtl::Exception& e) {
                if (foreign_) throw;
                e.SetMessage(d.owner + ": SUM over band " + d.band + ": " + e.Message());
                throw;
            }
            Acc& a = acc_[i];
            if (n.IsInteger())
                a.isum += n.ToInt64();
            else
                a.allInt = false;
            a.dsum += n.ToDouble();
        }
    }

    // Visibility is checked again because the handler may change it. A hidden band prints no child
    // and resets no sums. Once hidden, its own handler no longer runs, so another band's handler
    // has to show it again.
    void printBand(const Band& b) {
        if (!bandVisible_[b.name]) return;
        runHandler(b);
        if (!bandVisible_[b.name]) return; // the handler hid it
        BandLayout L = layoutBand(b);
        placeBody(b, std::move(L));
        if (b.child) printBand(*b.child);
        resetOwned(b);
    }

    void printDataBand(const Band& b) {
        if (!bandVisible_[b.name]) return;
        ReportDataset* ds = nullptr;
        try {
            ds = datasetOf(b.dataset);
        } catch (rtl::Exception& e) {
            e.SetMessage(b.name + ": " + e.Message());
            throw;
        }
        ds->first();
        // With printIfEmpty an empty dataset still prints the header and the footer, but no row.
        if (ds->eof() && !b.printIfEmpty) return;
        // A detail band numbers its own rows from 1; the saved value lets the outer band go on
        // with its own number.
        int savedLine = line_;
        line_ = 0;
        if (b.header) printBand(*b.header);
        int line = 0;
        while (!ds->eof()) {
            line_ = ++line;
            // Added before printing, so a running sum shown in the band includes its own row. A
            // row whose handler hides the band is summed all the same.
            accumulate(b);
            printBand(b);
            for (const auto& d : b.details) {
                printDataBand(*d);
                line_ = line;
            }
            // Has to come before next. The footer below prints with the dataset past its end and
            // reads its fields from this copy.
            keepLastRow(b.dataset, *ds);
            ds->next();
        }
        if (b.footer) printBand(*b.footer);
        line_ = savedLine;
    }

    // Takes the layout by value because splitting whittles it down to what is still to print.
    // While pageHasBody_ is false the page has only just begun, so the loop places what it has
    // instead of opening page after page for a band that will not fit.
    void placeBody(const Band& b, BandLayout L) {
        const bool split = b.split;
        for (int guard = 0;; ++guard) {
            double avail = bottomLimit() - cursor_;
            if (L.height <= avail + kEps) break;
            if (!split) {
                // Too tall for any page: printed clipped rather than never.
                if (!pageHasBody_) break;
                newPage();
                continue;
            }
            if (avail <= kEps) {
                if (!pageHasBody_) break;
                newPage();
                continue;
            }
            BandLayout first, rest;
            splitBandLayout(L, avail, first, rest);
            // Nothing could be put above the cut, so the whole band is tried once more with a full
            // page's room.
            if (first.items.empty()) {
                if (pageHasBody_) {
                    newPage();
                    continue;
                }
                break; // nothing of it fits even on an empty page: printed clipped
            }
            if (guard > 10000) break;
            place(b, first, cursor_);
            // Counts the page as full to its limit, even if the placed part is shorter. The rest
            // is already laid out, so the footer and header handlers that newPage runs do not
            // alter it.
            cursor_ += avail;
            pageHasBody_ = true;
            newPage();
            L = std::move(rest);
        }
        place(b, L, cursor_);
        cursor_ += L.height;
        pageHasBody_ = true;
    }

    const ReportTemplate& t_;
    const Bindings& b_;
    PreparedReport out_;
    std::unordered_map<std::string, ObjectState> state_;
    std::unordered_map<std::string, bool> bandVisible_;
    std::vector<Acc> acc_;
    struct FieldsRead {
        std::set<std::string> values, blobs;
    };
    struct LastRow {
        std::map<std::string, rtl::Variant> values;
        std::map<std::string, QByteArray> blobs;
    };
    std::unordered_map<std::string, FieldsRead> read_; // by upper-cased dataset name
    std::unordered_map<std::string, LastRow> last_;
    std::unordered_map<std::string, std::vector<int>> byBand_, byOwner_;
    const Band* currentBand_ = nullptr;
    // Where the next body band goes, in mm from the top of the current page.
    double cursor_ = 0;
    bool pageHasBody_ = false;
    int line_ = 0;
    bool foreign_ = false;
    // band() returns a reference, so it needs a string that lives on when no band has begun.
    std::string empty_;
};

} // namespace

// Uses a new Preparer for each call, so sums and handler changes do not carry over. The datasets
// themselves are moved by the run, and the caller's cursors are not restored.
PreparedReport prepareReport(const ReportTemplate& t, const Bindings& b) {
    return Preparer(t, b).run();
}

} // namespace report
