#pragma once
// The list report the engine's figures are taken on: rows of line number,
// code, text and value under a page header and footer, shaded odd lines and
// the sum at the end. Shared by the engine's tests and benchmarks.
#include <QByteArray>
#include <string>

#include "platform/report/memory_dataset.h"

namespace testing_support {

inline QByteArray ListReportTemplate() {
    return QByteArray(R"(<report name="Lista" version="1">
      <datasets><dataset name="Q"/></datasets>
      <pageHeader name="PH" height="12"><text name="P" w="50" h="5" style="bold" text="Página [PAGE#]"/></pageHeader>
      <masterData name="M" dataset="Q" height="5">
        <text name="N" w="15" h="5" halign="right" text="[&lt;LINE&gt;]"/>
        <text name="C" x="15" w="25" h="5" text="[Q.cod]"/>
        <text name="T" x="40" w="110" h="5" text="[Q.txt]">
          <highlight condition="(&lt;LINE&gt; MOD 2)&lt;&gt;0" fill="15329769"/></text>
        <text name="V" x="150" w="45" h="5" halign="right" numberFormat="%2.0n" text="[Q.val]"/>
        <footer name="F" height="6"><text name="S" x="150" w="45" h="5" numberFormat="%2.0n"
          text="[SUM(&lt;Q.&quot;val&quot;&gt;,M,1)]"/></footer>
      </masterData>
      <pageFooter name="PF" height="8"><text name="U" w="80" h="5" text="Tarvel by Velanta"/></pageFooter>
    </report>)");
}

// Row i: code "E<i>", a text naming i, value 3 * i.
inline void FillListRows(report::MemoryDataset& q, int rows) {
    for (int i = 0; i < rows; ++i)
        q.addRow({"E" + std::to_string(i), "Línea de la lista número " + std::to_string(i),
                  int32_t(i * 3)});
}

} // namespace testing_support
