#pragma once
#include <QString>
#include <string>
#include <vector>

#include "platform/report/prepared_report.h"
#include "platform/report/report.h"

namespace report::test {

// Every item that the object name printed, with the page it is on.
inline std::vector<std::pair<int, const PreparedItem*>> itemsOf(const PreparedReport& r,
                                                                const QString& name) {
    std::vector<std::pair<int, const PreparedItem*>> v;
    for (int p = 0; p < r.pageCount(); ++p)
        for (const auto& it : r.pages[p].items)
            if (it.name == name) v.emplace_back(p, &it);
    return v;
}

inline const PreparedItem* itemOf(const PreparedReport& r, const QString& name,
                                  int occurrence = 0) {
    auto v = itemsOf(r, name);
    return occurrence < static_cast<int>(v.size()) ? v[occurrence].second : nullptr;
}

inline std::string textOf(const PreparedReport& r, const QString& name, int occurrence = 0) {
    const PreparedItem* it = itemOf(r, name, occurrence);
    return it ? it->text.toStdString() : std::string("<missing ") + name.toStdString() + ">";
}

// A report from an inline template body (everything inside <report>).
inline QByteArray templateXml(const std::string& body) {
    return QByteArray::fromStdString("<report name=\"T\" version=\"1\">" + body + "</report>");
}

} // namespace report::test
