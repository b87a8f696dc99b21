#pragma once
// One preparation of a template: walks the bands over their datasets, asks
// the get-value callback for every variable occurrence, runs the
// before-print handlers and lays the pages out. It shows no dialog and pumps
// no events; progress goes out through a callback, failures as exceptions
// (a callback's or handler's own exception unchanged).
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/report/prepared_report.h"
#include "platform/report/report_dataset.h"
#include "platform/report/report_template.h"

namespace report {

// What a before-print handler may do while its band is about to print.
class ScriptContext {
public:
    virtual ~ScriptContext() = default;
    // A declared variable's value, asked of the get-value callback.
    virtual rtl::Variant variable(const std::string& name) = 0;
    virtual rtl::Variant field(const std::string& dataset, const std::string& field) = 0;
    // The text of a text object, printed as given (it is not read for
    // bracketed expressions).
    virtual void setText(const std::string& object, const std::string& text) = 0;
    virtual void setChecked(const std::string& object, bool checked) = 0;
    virtual bool checked(const std::string& object) const = 0;
    // Shows or hides an object or a band.
    virtual void setVisible(const std::string& name, bool visible) = 0;
    virtual int page() const = 0;
    virtual const std::string& band() const = 0;
};

using GetValueFn = std::function<void(const std::string& name, rtl::Variant& value)>;
using BeforePrintFn = std::function<void(ScriptContext&)>;
using ProgressFn = std::function<void(int pagesDone)>;

struct Bindings {
    std::map<std::string, ReportDataset*> datasets; // by declared name
    GetValueFn getValue;
    std::unordered_map<std::string, BeforePrintFn> handlers;
    ProgressFn progress;
    rtl::TDateTime printTime = 0; // the date and time [DATE] and [TIME] print
};

PreparedReport prepareReport(const ReportTemplate& t, const Bindings& b);

} // namespace report
