// The error report: the client-side list and the session's GN_DLOGE rows
// under the company's header, prepared and shown in the preview.
#include "common/UGnLibreRptErrores.h"

#include "common/UGnLibre.h"

// The template is compiled into this static library: its resource is
// registered by hand before the first load (outside any namespace: the macro
// declares the resource's global init function).
static void RegistrarPlantilla() {
    Q_INIT_RESOURCE(gnlibre);
}

TRptErroresGnLibre::TRptErroresGnLibre(TDtmGnLibre& libre)
    : frxDtsErrorres(libre.CdsRptErrores), frxDtsGnDloge(libre.QryGnDloge) {
    RegistrarPlantilla();
    RptErrores.setObjectName("RptErrores");
    RptErrores.loadTemplate(":/common/RptErrores.xml");
    RptErrores.setDataset("CdsRptErrores", &frxDtsErrorres);
    RptErrores.setDataset("QryGnDloge", &frxDtsGnDloge);
    RptErrores.setGetValue([&libre](const std::string& nombre, rtl::Variant& valor) {
        libre.RptErroresGetValue(nombre, valor);
    });
    RptErrores.previewOptions().zoom = 1.0;
    RptErrores.previewOptions().allowEdit = false;
}

void TDtmGnLibre::GenerarRptError(int32_t pInSessionID, data::SClientDataSet& pQryGnEmpre,
                                  bool /*pBoCliente*/) {
    if (!gRptErrores) gRptErrores = std::make_shared<TRptErroresGnLibre>(*this);
    TRptErroresGnLibre& r = *gRptErrores;
    r.frxDtsGnEmpre = std::make_unique<report::DataSetCursor>(pQryGnEmpre);
    r.RptErrores.setDataset("QryGnEmpre", r.frxDtsGnEmpre.get());
    QryGnDloge.RemoteServer = pQryGnEmpre.RemoteServer;
    QryGnDloge.Close();
    QryGnDloge.Params.ParamByName("PSM_COD_EMPR").SetAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge.Params.ParamByName("PIN_RMT_LOGP").SetAsInteger(pInSessionID);
    QryGnDloge.Open();
    // The preview's window bears the title the report prints in its header.
    rtl::Variant titulo;
    RptErroresGetValue("gStTituloReporte", titulo);
    r.RptErrores.previewOptions().caption = QString::fromStdString(titulo.ToString());
    r.RptErrores.showReport(true);
}
