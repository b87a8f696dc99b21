/*
 * Builds the rows and variable values of the sample report and ties them to a Report. The data is
 * made first and passed to the binding function, which loads the template from the compiled-in
 * resources, attaches both datasets and installs the callbacks. The callbacks work on the caller's
 * data by reference, so that data must outlive every preparation of the report.
 */
#include "platform/report/sample/sample_report.h"

#include "platform/rtl/datetime.h"

// Q_INIT_RESOURCE declares an outside function and so cannot be used inside a namespace; hence
// this wrapper at file level. The call keeps the resource available when the code is linked from a
// static library.
static void initSampleResources() {
    Q_INIT_RESOURCE(sample);
}

namespace report::sample {

std::string sampleNotes() {
    std::string s;
    for (int i = 1; i <= 100; ++i) {
        // The break goes between notes, so the text has exactly 100 lines and no empty one at the
        // end.
        if (i > 1) s += '\n';
        s += "Nota " + std::to_string(i) + ": observación del periodo procesado.";
    }
    return s;
}

std::unique_ptr<SampleData> makeSampleData() {
    auto d = std::make_unique<SampleData>();
    d->empresa.addRow(
        {"INDUSTRIAS DE PRUEBA S.A.", 900123456.0, "Calle 10 # 20-30", rtl::Variant::Null()});
    // The amounts differ in type on purpose of coverage: int32_t, double and int64_t all occur in
    // val_line.
    d->lineas.addRow({"E01", "<b>E01</b>  Primera línea", int32_t(1500)});
    d->lineas.addRow({"E02", "<b>E02</b>  Segunda línea", int32_t(2500)});
    d->lineas.addRow({"E03",
                      "<b>E03</b>  Tercera línea, tan larga que no cabe en una sola línea de la "
                      "columna de descripción y obliga a la banda a crecer hacia abajo, empujando "
                      "la siguiente fila.",
                      int32_t(3000)});
    d->lineas.addRow({"E04", "<i>E04</i>  Cuarta línea [Usuario] sin expandir", 1000000.0});
    d->lineas.addRow({"E05", "<u>E05</u>  Quinta línea", int64_t(5)});
    d->values = {
        {"Usuario", "ADMIN"},
        {"Anopro", "2024"},
        {"Causa", int32_t(2)},
        {"Per1", 12.0},
        {"Per2", int32_t(7)},
        {"Per3", int64_t(1234567)},
        {"Per4", "5"},
        {"FechaIni", rtl::Variant::FromDate(rtl::EncodeDate(2024, 3, 1))},
        {"FechaFin", rtl::Variant::FromDate(rtl::EncodeDate(2024, 3, 31))},
        {"Notas", sampleNotes()},
    };
    return d;
}

void bindSample(Report& report, SampleData& data) {
    initSampleResources();
    report.loadTemplate(":/report/sample/sample.xml");
    report.setDataset("QryGnEmpre", &data.empresa);
    report.setDataset("QryLineas", &data.lineas);
    report.setGetValue([&data](const std::string& name, rtl::Variant& value) {
        // Counts the request before the lookup, so names without a value here count too.
        ++data.requests;
        auto it = data.values.find(name);
        if (it != data.values.end()) value = it->second;
    });
    // As the annual survey's script does: tick the box of the cause and
    // write the processed year into a caption; never untick.
    report.setBeforePrint("PageHeader1OnBeforePrint", [](ScriptContext& s) {
        rtl::Variant causa = s.variable("Causa");
        // A cleared Causa counts as 0 and ticks nothing; the sample's value 2 ticks ChkBox2.
        int n = causa.IsClear() ? 0 : causa.ToInt();
        if (n >= 1 && n <= 3) s.setChecked("ChkBox" + std::to_string(n), true);
        s.setText("MemoAno", s.variable("Anopro").ToString());
    });
    report.setBeforePrint("Header2OnBeforePrint", [](ScriptContext& s) {
        s.setText("MemoAno2", s.variable("Anopro").ToString());
    });
}

} // namespace report::sample
