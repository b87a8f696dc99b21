// The survey window's layout: what the form resource declares, positions
// and sizes in pixels at 96 pixels per inch (left, top, width, height).
#include <QProgressBar>
#include <QScrollArea>

#include "platform/tarvelctl/Xdbqbe.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/radiogroup.h"
#include "survey/UNmRuvex.h"

namespace {

// Both colours have three equal bytes (0xFFFFFF and 0xE9E9E9), so they read the same whether red
// or blue sits in the low byte.
constexpr ui::TColor kBlanco = 16777215;
constexpr ui::TColor kGris = 15329769;

// The label gets the size its caption needs in the font it has at this moment. A caller that later
// changes the font or turns on word wrap has to size it again, as CrearMuestra and CrearPersonal
// do.
ui::TLabel* Etiqueta(QWidget* parent, const QString& name, const QString& caption, int left,
                     int top) {
    auto* l = new ui::TLabel(parent, name, caption);
    l->move(left, top);
    l->adjustSize();
    return l;
}

ui::TEdit* Edit(QWidget* parent, const QString& name, int left, int top, int width,
                int height = 21) {
    auto* e = new ui::TEdit(parent, name);
    ui::SetBounds(e, left, top, width, height);
    // The form's face colour would reach the edits; theirs is the window colour.
    e->SetColor(ui::clWindow);
    return e;
}

// An outlined rectangle of the drawn tables.
QFrame* Caja(QWidget* parent, int left, int top, int width, int height) {
    // The parent owns the frame. Qt stacks later siblings above earlier ones, so a box is created
    // before the labels and edits that stand inside it.
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    f->setLineWidth(1);
    ui::SetBounds(f, left, top, width, height);
    return f;
}

// A caption inside a box of the drawn tables, one label per line so that
// every line keeps its own blanks.
void Lineas(QWidget* parent, const QString& prefix, const QStringList& lines, int left, int top,
            int lineHeight = 13) {
    // Names count from 1 and tops step by lineHeight: "LblDirectivos" with three lines from top 53
    // gives LblDirectivos1 at 53, LblDirectivos2 at 66 and LblDirectivos3 at 79. An empty list
    // creates nothing.
    for (int i = 0; i < lines.size(); ++i)
        Etiqueta(parent, prefix + QString::number(i + 1), lines[i], left, top + i * lineHeight);
}

ui::TGroupBox* Grupo(QWidget* parent, const QString& name, const QString& caption, int left,
                     int top, int width, int height) {
    auto* g = new ui::TGroupBox(parent, name, caption);
    ui::SetBounds(g, left, top, width, height);
    return g;
}

} // namespace

// A right-aligned, digits-only edit that starts at "0", so an untouched cell holds a number and
// not an empty text.
ui::TEdit* TFrmNmRuvex::Cifra(QWidget* parent, const QString& name, int left, int top, int width,
                              int height) {
    ui::TEdit* e = Edit(parent, name, left, top, width, height);
    e->SetNumbersOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->SetText("0");
    return e;
}

// Has to run before the other Crear methods: they use the tab pages made here as parents, and a
// page pointer not yet set would leave their controls without a valid one. ScBFrmClient must
// already exist.
void TFrmNmRuvex::CrearEncabezado() {
    Panel1 = new ui::TPanel(ScBFrmClient, "Panel1");
    // Lowered outer and raised inner bevel: an etched edge of two pixels.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // A sunken box is twice the line width plus the mid line thick, here 2 * 1 + 0 = 2 pixels. The
    // children keep clear of that edge: they start at 2 and are 713 - 4 = 709 wide, and Panel4 (2
    // + 75 = 77) and the pages (77 + 273 = 350) end 2 pixels above the bottom at 352.
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    ui::SetBounds(Panel1, 15, 11, 713, 352);

    Panel4 = new ui::TPanel(Panel1, "Panel4");
    ui::SetBounds(Panel4, 2, 2, 709, 75);
    Label1 = Etiqueta(Panel4, "Label1", "Año Proceso", 7, 16);
    EdtAnoP = Edit(Panel4, "EdtAnoP", 7, 30, 80);
    Label2 = Etiqueta(Panel4, "Label2", "Año Comparativo", 95, 16);
    EdtAnoC = Edit(Panel4, "EdtAnoC", 95, 30, 80);
    // The user cannot type here, so code has to supply the year. The comparative report converts
    // this text to a number for its date window and fails on an empty one.
    EdtAnoC->setReadOnly(true);
    EdtAnoC->SetColor(kGris);
    RdGReporte = new ui::TRadioGroup(Panel4, "RdGReporte", "Reporte a Generar");
    ui::SetBounds(RdGReporte, 187, 8, 512, 54);
    RdGReporte->SetColumns(2);
    // The order is a contract with BitBtnAceptaClick, which switches on the item index: 0 runs the
    // annual survey, 1 the monthly sample, 2 the comparison. Inserting or moving an entry means
    // changing that switch too.
    RdGReporte->SetItems({"Encuesta Anual Manufacturera", "Muestra Mensual Manufacturera",
                          "Personal Ocupado Comparativo Años"});
    // With no item chosen the switch in BitBtnAceptaClick would match no report and show nothing.
    RdGReporte->SetItemIndex(0);

    PageControl1 = new TPaginasEncuesta(Panel1, "PageControl1");
    ui::SetBounds(PageControl1, 2, 77, 709, 273);
    TabShGnral = PageControl1->AddPage("TabShGnral", "Generales");
    TabSheet1 = PageControl1->AddPage("TabSheet1", "Área Funcional");
    TabShPersonal = PageControl1->AddPage("TabShPersonal", "Personal Ocupado");
    TabSheet2 = PageControl1->AddPage("TabSheet2", "Prototipos");
    TabShCostos = PageControl1->AddPage("TabShCostos", "Costos y Gastos causados por el personal");
    TabShMuestra = PageControl1->AddPage("TabShMuestra", "Muestra Mensual Manufacturera");
    TabShModalidad = PageControl1->AddPage("TabShModalidad", "Modalidades");
}

void TFrmNmRuvex::CrearGenerales() {
    QWidget* p = TabShGnral;
    Label4 = Etiqueta(p, "Label4", "Año Inicia Operaciones", 11, 14);
    EdtAnoIniciaO = Edit(p, "EdtAnoIniciaO", 11, 29, 121);
    LblMes = Etiqueta(p, "LblMes", "Meses Opero", 195, 14);
    CmbBoxMes = new ui::TComboBox(p, "CmbBoxMes", ui::TComboStyle::DropDown);
    ui::SetBounds(CmbBoxMes, 195, 29, 98, 21);
    CmbBoxMes->SetColor(ui::clWindow);
    QStringList meses;
    // The items stay bare numbers because the OK handler converts the text with StrToInt and uses
    // it as a calendar month as well: "10" sets the process window to the first through the last
    // day of October.
    for (int m = 1; m <= 12; ++m)
        meses << QString::number(m);
    CmbBoxMes->SetItems(meses);
    CmbBoxMes->SetText("12");
    Label3 = Etiqueta(p, "Label3", "Correo electrónico empresarial", 365, 14);
    EdtEmail = Edit(p, "EdtEmail", 365, 29, 300);

    RdGCausa = new ui::TRadioGroup(p, "RdGCausa", "Causa  por Periodo inferior a 12 meses");
    ui::SetBounds(RdGCausa, 11, 59, 279, 61);
    RdGCausa->SetColumns(2);
    // "Otra" must stay at index 5: BitBtnAceptaClick tests for that index before it demands the
    // text of EdtOtra, and does so only for 10 months or fewer.
    RdGCausa->SetItems(
        {"Liquidada", "Por huelga", "Por traslado", "Por ampliación", "Por fusión", "Otra"});
    RdGCausa->SetItemIndex(0);
    // The cause starts disabled along with LblOtra and EdtOtra, in keeping with the initial "12"
    // months, a full year.
    RdGCausa->setEnabled(false);
    LblOtra = Etiqueta(p, "LblOtra", "Especificar Otra", 365, 58);
    LblOtra->setEnabled(false);
    EdtOtra = Edit(p, "EdtOtra", 365, 73, 300);
    EdtOtra->SetColor(kBlanco);
    EdtOtra->setMaxLength(40);
    EdtOtra->setEnabled(false);

    GrpBoxCosto = Grupo(p, "GrpBoxCosto", "Centros de Costos de Investigación y Desarrollo", 11,
                        136, 686, 73);
    // CrearSelectores later puts the two cost centre selectors in this group, so it must exist by
    // then. Hiding the group hides them too; the comparative report requires both codes.
    GrpBoxCosto->setVisible(false);
}

void TFrmNmRuvex::CrearPersonal() {
    QWidget* p = TabShPersonal;
    // Heading boxes over the eight columns (each 50 wide from left 300).
    Caja(p, 5, 40, 295, 82);
    Etiqueta(p, "LblTipoVinc", "Tipo de vinculación", 100, 75);
    // The heading heights have to add up to the top of the first row: 40 + 22 + 22 + 22 + 16 =
    // 122. Boxes that span several levels end at 106 as well (62 + 44 and 40 + 66), where the
    // column captions begin.
    Caja(p, 300, 40, 300, 22);
    Etiqueta(p, "LblVincProd", "Personal vinculado directamente a la producción", 318, 44);
    Caja(p, 300, 62, 200, 22);
    Etiqueta(p, "LblProfTec", "Profesionales, técnicos y tecnólogos", 312, 66);
    Caja(p, 300, 84, 100, 22);
    Etiqueta(p, "LblNacional", "Nacional", 328, 88);
    Caja(p, 400, 84, 100, 22);
    Etiqueta(p, "LblExtranjero", "Extranjero", 424, 88);
    Caja(p, 500, 62, 100, 44);
    Etiqueta(p, "LblObreros", "Obreros y operarios", 503, 78);
    Caja(p, 600, 40, 100, 66);
    Lineas(p, "LblDirectivos", {"Directivos y emplea-", "dos de administra -", "ción y ventas"},
           604, 53);
    const char* const columnas[] = {"Muj. (1)", "Hom. (2)", "Muj. (3)", "Hom. (4)",
                                    "Muj. (5)", "Hom. (6)", "Muj. (7)", "Hom. (8)"};
    // Columns start at 300 + 50 * c, so the last one runs from 650 to 700, flush with the right
    // edge of the box above it (600 + 100).
    for (int c = 0; c < 8; ++c) {
        Caja(p, 300 + 50 * c, 106, 50, 16);
        Etiqueta(p, QString("LblCol%1").arg(c + 1), columnas[c], 304 + 50 * c, 107);
    }
    // Row captions.
    Caja(p, 5, 122, 295, 34);
    auto* fila1 = Etiqueta(p, "LblFila1",
                           "1) Propietarios, socios y familiares (sin remuneración fija)", 9, 125);
    // Etiqueta sized the label for a single line, so after wrapping is turned on it gets fixed
    // bounds that keep it inside its 295 pixel wide box.
    fila1->setWordWrap(true);
    ui::SetBounds(fila1, 9, 124, 287, 30);
    Caja(p, 5, 156, 295, 30);
    auto* fila4 = Etiqueta(p, "LblFila4",
                           "4) Temporal contratado a travéz de empresas especializadas", 9, 158);
    fila4->setWordWrap(true);
    ui::SetBounds(fila4, 9, 157, 287, 28);

    // Addresses of the member pointers in screen order, left to right, which is not the order of
    // their numbers: column 3 is Edit6 and column 4 is Edit5. The name arrays below are matched by
    // index, so a change in one needs the same change in the other.
    ui::TEdit** fila1Celdas[] = {&Edit1, &Edit3, &Edit6, &Edit5, &Edit9, &Edit12, &Edit13, &Edit16};
    ui::TEdit** fila4Celdas[] = {&Edit2,  &Edit4,  &Edit7,  &Edit8,
                                 &Edit10, &Edit11, &Edit14, &Edit15};
    const char* const fila1Nombres[] = {"Edit1", "Edit3",  "Edit6",  "Edit5",
                                        "Edit9", "Edit12", "Edit13", "Edit16"};
    const char* const fila4Nombres[] = {"Edit2",  "Edit4",  "Edit7",  "Edit8",
                                        "Edit10", "Edit11", "Edit14", "Edit15"};
    // Creates each cell and stores it in its member through the address: c = 2 makes "Edit6" at
    // left 400 and sets Edit6.
    for (int c = 0; c < 8; ++c)
        *fila1Celdas[c] = Cifra(p, fila1Nombres[c], 300 + 50 * c, 122, 50, 30);
    for (int c = 0; c < 8; ++c)
        *fila4Celdas[c] = Cifra(p, fila4Nombres[c], 300 + 50 * c, 156, 50, 30);
    // Row 1 from column 1 to 8, then row 4 likewise.
    QWidget* prev = nullptr;
    // prev is not reset between the rows, so Edit16 leads on to Edit2 and the 16 cells form one
    // chain of 15 links. The null test skips only the very first cell. Both rows must be created
    // before this loop.
    for (ui::TEdit** const* fila : {fila1Celdas, fila4Celdas}) {
        for (int c = 0; c < 8; ++c) {
            if (prev) QWidget::setTabOrder(prev, *fila[c]);
            prev = *fila[c];
        }
    }
}

void TFrmNmRuvex::CrearCostos() {
    QWidget* p = TabShCostos;
    Caja(p, 5, 10, 300, 85);
    Etiqueta(p, "LblConceptos", "Conceptos", 125, 47);
    Caja(p, 305, 10, 245, 20);
    Etiqueta(p, "LblCostoProd", "Personal vinculado directamente a la producción", 312, 13);
    // The two heading levels, 20 and 65 high, together match the 85 of the boxes beside them, so
    // all end at 95, where the first row begins.
    Caja(p, 305, 30, 123, 65);
    Lineas(p, "LblCostoCol1",
           {"       Profesionales,", "técnicos y tecnólogos ", "             (1)"}, 310, 40);
    Caja(p, 428, 30, 122, 65);
    Lineas(p, "LblCostoCol2", {"Obreros y operarios ", "             (2)"}, 434, 47);
    Caja(p, 550, 10, 123, 85);
    Lineas(p, "LblCostoCol3",
           {"Directivos y empleados", "   de administración ", "          y ventas",
            "               (3)"},
           555, 27);
    Caja(p, 5, 95, 300, 42);
    Lineas(p, "LblCostoFila7",
           {"7) Aportes voluntarios a compañias de seguros de vida ",
            "    que ampara al profesional ocupado"},
           9, 102);
    Caja(p, 5, 137, 300, 40);
    Lineas(p, "LblCostoFila8",
           {"8) Valor causado por las empresas que sumistran personal ",
            "     temporal al establecimiento"},
           9, 143);
    // The edit numbers do not follow the columns: Edit17 and Edit18 are the third cells of their
    // rows. The tab chain below therefore names each step, along row 7 and then along row 8.
    Edit23 = Cifra(p, "Edit23", 305, 95, 123, 40);
    Edit24 = Cifra(p, "Edit24", 428, 95, 123, 40);
    Edit17 = Cifra(p, "Edit17", 550, 95, 123, 40);
    Edit26 = Cifra(p, "Edit26", 305, 137, 123, 40);
    Edit27 = Cifra(p, "Edit27", 428, 137, 123, 40);
    Edit18 = Cifra(p, "Edit18", 550, 137, 123, 40);
    QWidget::setTabOrder(Edit23, Edit24);
    QWidget::setTabOrder(Edit24, Edit17);
    QWidget::setTabOrder(Edit17, Edit26);
    QWidget::setTabOrder(Edit26, Edit27);
    QWidget::setTabOrder(Edit27, Edit18);
}

void TFrmNmRuvex::CrearMuestra() {
    QWidget* p = TabShMuestra;
    Etiqueta(p, "LblCategorias", "Categorias de ocupación", 30, 45);
    Lineas(p, "LblPersonas", {" Personas Ocupadas", "(promedio en el mes)"}, 392, 40);
    Lineas(p, "LblSueldos", {" Sueldos y Salarios", "causados en el mes", "  (Miles de Pesos)"},
           515, 34);
    // A copy of the window's font, so bold and underline reach just the two section titles it is
    // set on.
    QFont negrita = font();
    negrita.setBold(true);
    negrita.setUnderline(true);
    auto* admon = Etiqueta(p, "LblAdministracion", "Administración", 30, 90);
    admon->setFont(negrita);
    // Bold text is wider than the text Etiqueta measured; without a second sizing the title could
    // be cut off.
    admon->adjustSize();
    Etiqueta(p, "LblTemporalesAdm", "3. Temporales contratados a través de empresas", 40, 111);
    auto* produ = Etiqueta(p, "LblProduccion", "Producción", 30, 143);
    produ->setFont(negrita);
    produ->adjustSize();
    Etiqueta(p, "LblTemporalesProd", "7. Temporales contratados a través de empresas", 40, 164);
    EdtAdmonP = Cifra(p, "EdtAdmonP", 399, 107, 70, 21);
    EdtAdmonVl = Cifra(p, "EdtAdmonVl", 512, 107, 100, 21);
    EdtProduP = Cifra(p, "EdtProduP", 399, 160, 70, 21);
    EdtProduVl = Cifra(p, "EdtProduVl", 512, 160, 100, 21);
    // Tab runs down the columns here, both head counts first and then both amounts, unlike the row
    // by row order of the personnel and costs pages.
    QWidget::setTabOrder(EdtAdmonP, EdtProduP);
    QWidget::setTabOrder(EdtProduP, EdtAdmonVl);
    QWidget::setTabOrder(EdtAdmonVl, EdtProduVl);
}

// Creates empty frames that CrearSelectores fills, with positions relative to each group, so it
// has to run before that method.
void TFrmNmRuvex::CrearGrupos() {
    GrpBoxHoras = Grupo(TabSheet2, "GrpBoxHoras", "Prototipos Horas Trabajadas", 13, 168, 684, 72);
    // The two hours selectors inside are hidden with the group, yet the monthly sample report
    // refuses to run while either code is empty.
    GrpBoxHoras->setVisible(false);
    GroupBox1 = Grupo(TabShModalidad, "GroupBox1", "Modalidad Académica Formación Profesional SENA",
                      3, 7, 686, 60);
    // The height must hold three selector lines: the last code edit starts at 105 and is 21 high,
    // ending at 126 of 143.
    GroupBox2 = Grupo(TabShModalidad, "GroupBox2",
                      "Modalidades Académicas Financiadas  y Capacitadas", 4, 74, 686, 143);
}

// The inherited parts this window sets otherwise than the base form; the
// base form lays out the panels around the scroll box by itself.
void TFrmNmRuvex::AjustarHeredados() {
    ui::SetBounds(PnlOkCancel, 218, 364, 276, 39);
    ui::SetBounds(BitBtnAcepta, 84, 8, 112, BitBtnAcepta->height());
    // Cancelar stands beside Aceptar, on its line and inside the panel's
    // frame. The resource puts it at (130, 26), over the lower right of
    // Aceptar and cut by the panel's bottom edge: a click on Aceptar's face
    // there closed the window and lost every input
    // (VentanaTest.OkPanelButtonsStandApartInsideThePanel).
    ui::SetBounds(BitBtnCancela, 200, 8, 72, BitBtnAcepta->height());
    BitBtnAyuda->move(279, 10);
    XSDBQbe1->move(192, 10);
}
