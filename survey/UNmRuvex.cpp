#include "survey/UNmRuvex.h"

#include "platform/rtl/format.h"
#include "platform/tarvelctl/Xnotas.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "survey/DNmRuvex.h"

TFrmNmRuvex* FrmNmRuvex = nullptr;

TFrmNmRuvex::TFrmNmRuvex(QWidget* parent) : TFrmFormaProcesos("FrmNmRuvex", parent) {
    setWindowTitle("Informes DANE");
    NotasTarvel->SetTituloForma("Informes DANE");
    DCOMCnction.ServerGUID = "{A56CDF91-6B37-44E1-B335-2626D5AA491A}";
    DCOMCnction.ServerName = "XNmRuvex.XNmRuvexDmr";
    // The data module, created before the window, names this connection.
    if (DtmNmRuvex) DtmNmRuvex->ResolverConexion(&DCOMCnction);
}

// The data module outlives the window at unload: its datasets must not keep
// pointing at the connection that goes with the window.
TFrmNmRuvex::~TFrmNmRuvex() {
    if (DtmNmRuvex) DtmNmRuvex->ResolverConexion(nullptr);
}

void TFrmNmRuvex::FormCreate(QObject* Sender) {
    tarvelproc::gByParametro = 3;
    tarvelproc::gStNombProg = "XNmRuvex";
    TFrmFormaProcesos::FormCreate(Sender);
    DwAsignarRptPreview({DtmNmRuvex});
}

void TFrmNmRuvex::cmbEmpresaChange(QObject* Sender) {
    TFrmFormaProcesos::cmbEmpresaChange(Sender);
    gStCodEmpr = rtl::IntToStr(tarvelproc::Application().Tag);
}
