// The twenty code selectors: typing a code looks it up for the company,
// the pick button opens the lookup dialog over the company's catalogue.
#include <QGroupBox>

#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/tarvelctl/Xpfield.h"
#include "platform/ui/dbedit.h"
#include "tests/survey/ventana_fixture.h"

using testing_support::VentanaTest;

namespace {

// What the lookup dialog is asked and what it answers; one pick at a time.
struct Dialogo {
    // The members are static because the form takes a plain function as its hook. Their values
    // outlive a test, so Preparar has to run before a pick whose outcome matters.
    static inline bool acepta = true;
    static inline rtl::TStringList respuesta;
    static inline std::vector<std::string> consulta;
    static inline std::string titulo;
    static inline int llamadas = 0;
    // Takes the place of the modal dialog: records the query and title the button carries, and
    // copies the prepared answer into Valores only when accepting. Returning false stands for the
    // user cancelling, and then Valores is left as it was.
    static bool Capturar(tarvelctl::TXPField& b) {
        ++llamadas;
        consulta = b.ConsultaSQL.Items();
        titulo = b.Titulo;
        if (acepta) b.Valores.Assign(respuesta);
        return acepta;
    }
    // Sets the next answer, wipes what the last pick recorded and installs the hook. Since the
    // counter restarts at 0, a test can expect exactly 1 after a single click.
    static void Preparar(bool acepta_, rtl::TStringList valores) {
        acepta = acepta_;
        respuesta = std::move(valores);
        consulta.clear();
        titulo.clear();
        llamadas = 0;
        TFrmNmRuvex::Capturador = &Capturar;
    }
};

// Each row names the members of one selector as strings, so the test depends on the object names
// in the window as well as on their settings.
TEST_F(VentanaTest, TwentySelectorsWithTheirMembersAndSettings) {
    struct {
        const char *lbl, *caption, *edt, *nmb, *xpf, *qry, *dbe, *codigo, *nombre, *titulo;
        int nmbWidth;
    } cases[] = {
        {"LblDirec", "1.Dirección General", "EdtDirec", "EdtDirecNmb", "XPFDirec", "QryNmCarelDi",
         "DBEdit1", "COD_CARE", "NOM_CARE", " Lista de Cargos Relacionados", 250},
        {"LblMcdo", "3.Mercadeo y Ventas", "EdtMcdo", "EdtMcdoNmb", "XPFMcdeo", "QryNmCarelMc",
         "DBEdit3", "COD_CARE", "NOM_CARE", " Lista de Cargos Relacionados", 250},
        {"LblProfe", "5.Producción Profesionales", "EdtProfe", "EdtProfeNmb", "XPFProfe",
         "QryNmCarelPr", "DBEdit4", "COD_CARE", "NOM_CARE", " Lista de Cargos Relacionados", 250},
        {"LblSueySal", "2.Sueldos y Salarios (personal permanente) no incluir transporte",
         "EdSueySal", "EdSueySalNmb", "XPFSueySal", "QryNmTprotSS", "DBEdit8", "cod_prot",
         "nom_prot", " Lista de Cargos Relacionados", 250},
        {"LblCosto2", "Centro de Costo 2", "EdtCosto2", "EdtNmbCosto2", "XPFCto2", "QryGnCcost2",
         "DBEdit14", "cod_ccos", "nom_ccos", " Lista Centros de Costo", 244},
        {"LblEspec", "Capacitación Especializada :", "EdtEspec", "EdtEspecNmb", "XPFEspec",
         "QryBiModacEspe", "DBEdit18", "COD_MODI", "NOM_MODI", " Lista de Modalidades", 309},
        {"LblHrExtra", "Horas Extras", "EdtHrExtra", "EdtHrExtraNmb", "XPFHrExtra", "QryNmTprotHrE",
         "DBEdit20", "cod_prot", "nom_prot", " Lista de Cargos Relacionados", 244},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edt);
        auto* lbl = f->findChild<ui::TLabel*>(c.lbl);
        auto* edt = f->findChild<ui::TEdit*>(c.edt);
        auto* nmb = f->findChild<ui::TEdit*>(c.nmb);
        auto* xpf = f->findChild<tarvelctl::TXPField*>(c.xpf);
        auto* dbe = f->findChild<ui::TDBEdit*>(c.dbe);
        // A misspelt or missing member leaves a null pointer; the assertion ends the test before
        // any of the five is dereferenced.
        ASSERT_TRUE(lbl && edt && nmb && xpf && dbe);
        EXPECT_EQ(lbl->text().toStdString(), c.caption);
        EXPECT_EQ(edt->size(), QSize(60, 21));
        EXPECT_EQ(edt->maxLength(), 32767);
        EXPECT_EQ(edt->validator(), nullptr);
        EXPECT_TRUE(nmb->isReadOnly());
        EXPECT_EQ(nmb->Color(), 15329769);
        EXPECT_EQ(nmb->size(), QSize(c.nmbWidth, 21));
        EXPECT_EQ(xpf->size(), QSize(24, 22));
        EXPECT_EQ(xpf->Tag, 0);
        EXPECT_EQ(xpf->Titulo, c.titulo);
        EXPECT_EQ(xpf->Variables.Items(), (std::vector<std::string>{c.codigo, c.nombre}));
        EXPECT_EQ(xpf->Titulos.Items(), (std::vector<std::string>{"Código", "Nombre"}));
        EXPECT_EQ(xpf->DataBaseName, "DBTarvel");
        // A cancelled pick runs the click without opening a real dialog or changing the code, and
        // the connection is checked on the button afterwards.
        Dialogo::Preparar(false, {});
        xpf->click();
        EXPECT_EQ(xpf->Conexion, &f->DCOMCnction);
        EXPECT_FALSE(dbe->isVisible());
        ASSERT_NE(dbe->DataSource(), nullptr);
        // The hidden edit must be tied to the selector's own dataset, the one the module finds
        // under the same name; a mix-up between two selectors of the same catalogue would show
        // here.
        EXPECT_EQ(dbe->DataSource()->DataSet(), DtmNmRuvex->FindDataSet(c.qry));
        EXPECT_EQ(dbe->DataField(), c.codigo);
        // Of the rows above only LblHrExtra has the visible edit as its buddy; the others point to
        // the hidden DBEdit. The casts give both branches of the conditional one common type.
        EXPECT_EQ(lbl->buddy(), std::string(c.lbl) == "LblHrExtra" ? static_cast<QWidget*>(edt)
                                                                   : static_cast<QWidget*>(dbe));
    }
    // isVisibleTo asks whether the label would show if its group box did, so the answer does not
    // depend on which page of the window is in front.
    EXPECT_FALSE(f->LblModa->isVisibleTo(f->GroupBox1));
    EXPECT_TRUE(f->LblDoctor->isVisibleTo(f->GroupBox2));
}

TEST_F(VentanaTest, TypingQueriesOncePerRealChangeAndWritesTheStoredCodeBack) {
    // Requests are compared with this starting count, because opening the window may already have
    // made some.
    const uint64_t antes = Peticiones();
    Teclear(f->EdtSalI, "7");
    EXPECT_EQ(Peticiones(), antes + 1);
    // rfind(text, 0) == 0 is a prefix test: the name has to begin with the text, and whatever
    // follows it is not compared.
    EXPECT_EQ(Texto(f->EdtSalINmb).rfind("Horas ordinarias", 0), 0u);
    EXPECT_EQ(f->DBEdit7->Text(), "7");

    // The same text again is no change: no handler, no request.
    Teclear(f->EdtSalI, "7");
    EXPECT_EQ(Peticiones(), antes + 1);

    // Leading zeros: one request, the stored form comes back, the nested
    // change finds the dataset on the same values and asks nothing more.
    Teclear(f->EdtPresS, "007");
    EXPECT_EQ(Texto(f->EdtPresS), "7");
    EXPECT_EQ(Texto(f->EdtPresSNmb).rfind("Horas ordinarias", 0), 0u);
    // Two requests so far: one for "7" and one for "007". The write-back of "7" into the edit
    // added none.
    EXPECT_EQ(Peticiones(), antes + 2);

    // Three keystrokes of a three-digit code: three lookups.
    for (const char* t : {"5", "51", "510"})
        Teclear(f->EdtCosto1, t);
    // Two earlier requests plus one each for "5", "51" and "510" make five; the lookup does not
    // wait for the code to be complete.
    EXPECT_EQ(Peticiones(), antes + 5);
    EXPECT_EQ(Texto(f->EdtNmbCosto1).rfind("Investigación", 0), 0u);
    EXPECT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
}

TEST_F(VentanaTest, OneCodeInTwoSelectorsIsLookedUpThroughEachOwnDataset) {
    Teclear(f->EdtSalI, "7");
    Teclear(f->EdtHrOrdi, "7");
    EXPECT_EQ(Texto(f->EdtSalINmb), Texto(f->EdtHrOrdiNmb));
    EXPECT_TRUE(DtmNmRuvex->QryNmTprotSI.Active());
    EXPECT_TRUE(DtmNmRuvex->QryNmTprotHrO.Active());
    Teclear(f->EdtHrOrdi, "2");
    // EdtHrOrdi moved to code 2 while EdtSalI still stands on 7. If the two selectors shared a
    // dataset, this edit would now show 2.
    EXPECT_EQ(f->DBEdit7->Text(), "7") << "the other selector's dataset stays";
    EXPECT_EQ(f->DBEdit19->Text(), "2");
}

TEST_F(VentanaTest, EmptiedCodeKeepsNameAndDatasetUnknownCodeEmptiesTheName) {
    Teclear(f->EdtDirec, "DIR01");
    ASSERT_EQ(Texto(f->EdtDirecNmb), "Dirección General");
    const uint64_t antes = Peticiones();
    Teclear(f->EdtDirec, "");
    EXPECT_EQ(Texto(f->EdtDirecNmb), "Dirección General");
    // Emptying the edit is not a lookup: the dataset stays on DIR01 and no request goes out, so an
    // empty edit can stand beside a name and a row that are still filled.
    EXPECT_EQ(f->DBEdit1->Text(), "DIR01");
    EXPECT_EQ(Peticiones(), antes);

    struct {
        ui::TEdit *edt, *nmb;
        const char* code;
    } cases[] = {
        {f->EdtAdmon, f->EdtAdmonNmb, "OTR01"}, // another company's code
        {f->EdtMcdo, f->EdtMcdoNmb, "dir01"},   // case is kept
        {f->EdtCosto2, f->EdtNmbCosto2, "11"},  // inactive cost centre
        {f->EdtModa, f->EdtModaNmb, "CU"},      // another education type
        {f->EdtHrOrdi, f->EdtHrOrdiNmb, "3"},   // another company's prototype
        {f->EdtConta, f->EdtContaNmb, "O'X"},   // a quote is data, not SQL
        {f->EdtDoctor, f->EdtDoctorNmb, "P' OR '1'='1"},
    };
    for (const auto& c : cases) {
        // A filler name makes the check meaningful: the empty text expected below can only come
        // from the lookup having cleared it.
        c.nmb->SetText("antes");
        const uint64_t n = Peticiones();
        Teclear(c.edt, c.code);
        // Each of these codes does go to the server and finds no row. Pasted into the SQL text,
        // the last one would turn the condition into one that is true for every row, and a name
        // would appear.
        EXPECT_EQ(Peticiones(), n + 1) << c.code;
        // With no row found there is no stored code to write back, so the edit keeps what was
        // typed.
        EXPECT_EQ(Texto(c.edt), c.code);
        EXPECT_EQ(Texto(c.nmb), "") << c.code;
    }
    EXPECT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
}

// A 16-bit code typed past its range would be cut to its low bits by the re-query (65538 is
// prototype 2, 66046 cost centre 510): it raises the conversion error, shows no other code's
// name, asks the server nothing and the edit keeps what was typed.
TEST_F(VentanaTest, ANumberPastASixteenBitCodeRaisesTheConversionError) {
    // Valid codes come first, so that both names and the request count below are taken from a
    // settled state.
    Teclear(f->EdtSalI, "7");
    Teclear(f->EdtCosto1, "5");
    const std::string nombreSalI = Texto(f->EdtSalINmb), nombreCosto = Texto(f->EdtNmbCosto1);
    const uint64_t antes = Peticiones();
    // 32768 and -32769 lie one step outside the 16-bit range on either side, and 99999999999 does
    // not fit in 32 bits either.
    const struct {
        ui::TEdit* edt;
        ui::TEdit* nmb;
        const char* texto;
        std::string nombre;
    } cases[] = {
        {f->EdtSalI, f->EdtSalINmb, "65538", nombreSalI},
        {f->EdtSalI, f->EdtSalINmb, "32768", nombreSalI},
        {f->EdtSalI, f->EdtSalINmb, "-32769", nombreSalI},
        {f->EdtSalI, f->EdtSalINmb, "99999999999", nombreSalI},
        {f->EdtCosto1, f->EdtNmbCosto1, "66046", nombreCosto},
    };
    size_t mensajes = Mensajes().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        Teclear(c.edt, c.texto);
        EXPECT_EQ(Texto(c.edt), c.texto);
        EXPECT_EQ(Texto(c.nmb), c.nombre);
        // Each case must add exactly one message. The pre-increment also moves the expected count
        // on for the next case, and the assertion makes sure there is a last message to read.
        ASSERT_EQ(Mensajes().size(), ++mensajes);
        EXPECT_EQ(Mensajes().back().kind, "ErrorMessage");
        // The message quotes the typed text, for example '65538', so the user sees which entry was
        // refused.
        EXPECT_NE(Mensajes().back().text.find(std::string("'") + c.texto + "'"), std::string::npos)
            << Mensajes().back().text;
    }
    // All five cases together sent nothing: the conversion fails before any query is made.
    EXPECT_EQ(Peticiones(), antes);
    // Called directly, the handler lets the exception out; when the user types, the same error
    // ends as an error message. The edit still holds "99999999999" here.
    EXPECT_THROW(f->EdtSalIChange(f->EdtSalI), rtl::EVariantTypeCastError);
    // The edge of the range is still a code.
    Teclear(f->EdtSalI, "32767");
    // 32767 is the largest 16-bit value and is looked up like any other code, so the message count
    // stays where the loop left it.
    EXPECT_EQ(Mensajes().size(), mensajes);
}

TEST_F(VentanaTest, ALetterInANumericCodeRaisesTheConversionErrorAndKeepsTheName) {
    Teclear(f->EdtSalI, "2");
    ASSERT_EQ(Texto(f->EdtSalINmb).rfind("Salario integral", 0), 0u);
    // A letter after the digits, a letter before them and a fraction: none is cut or rounded to a
    // usable number, so "2a" and "2.5" are not taken as code 2.
    for (const char* t : {"2a", "x2", "2.5"}) {
        Teclear(f->EdtSalI, t);
        EXPECT_EQ(Texto(f->EdtSalINmb).rfind("Salario integral", 0), 0u) << t;
        EXPECT_EQ(Texto(f->EdtSalI), t);
    }
    // One message for each of the three texts, in typing order, so the first one belongs to "2a".
    ASSERT_EQ(Mensajes().size(), 3u);
    EXPECT_EQ(Mensajes()[0].kind, "ErrorMessage");
    EXPECT_NE(Mensajes()[0].text.find("'2a'"), std::string::npos) << Mensajes()[0].text;
    // The edit still holds "2.5" from the last round of the loop, which the handler refuses again
    // when called directly.
    EXPECT_THROW(f->EdtSalIChange(f->EdtSalI), rtl::EVariantTypeCastError);
    // A cost centre likewise; a text code takes any text.
    Teclear(f->EdtCosto1, "5x");
    EXPECT_EQ(Mensajes().size(), 4u);
    Teclear(f->EdtDirec, "5x");
    // The count stays at 4: the position code is text, so "5x" is a valid thing to look up and
    // needs no conversion.
    EXPECT_EQ(Mensajes().size(), 4u);
    // The selector still works.
    Teclear(f->EdtSalI, "7");
    EXPECT_EQ(Texto(f->EdtSalINmb).rfind("Horas ordinarias", 0), 0u);
}

TEST_F(VentanaTest, PickQueriesHoldTheCatalogueAndOnlyTheCompanyNumber) {
    struct {
        tarvelctl::TXPField* xpf;
        std::vector<std::string> lines;
        const char* titulo;
    } cases[] = {
        {f->XPFMcdeo,
         {" SELECT COD_CARE, NOM_CARE FROM NM_CAREL ", "  WHERE COD_EMPR  = 2"},
         " Lista de Cargos Relacionados"},
        {f->XPFHrOrdi,
         {" select cod_prot,nom_prot from nm_tprot ", "  where cod_empr =2"},
         " Lista de Cargos Relacionados"},
        {f->XPFCto1,
         {" select cod_ccos, nom_ccos from gn_ccost ", "  where cod_empr =2",
          "    and ind_acti = 'A' "},
         " Lista Centros de Costo"},
        {f->XPFMaster,
         {" SELECT COD_MODI, NOM_MODI FROM BI_MODAC ", "  WHERE COD_EMPR =2",
          "    AND TIP_EDUC = 'F' "},
         " Lista de Modalidades"},
    };
    // Company 2 is the number that closes each WHERE condition in the table. The lines are
    // compared character by character, including their uneven spacing.
    f->cmbEmpresa->userChooseCode("2");
    // Whatever the user typed stays out of the pick query.
    Teclear(f->EdtMcdo, "x' OR 1=1 --");
    // The first row is the pick button of the very edit that was just filled, so any leak of the
    // typed text into the query would break the comparison there.
    for (const auto& c : cases) {
        // Cancelling keeps each pick from changing the window, and the reset brings the call count
        // back to zero for every row.
        Dialogo::Preparar(false, {});
        c.xpf->click();
        EXPECT_EQ(Dialogo::llamadas, 1) << c.xpf->objectName().toStdString();
        EXPECT_EQ(Dialogo::consulta, c.lines);
        EXPECT_EQ(Dialogo::titulo, c.titulo);
    }
    EXPECT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
}

TEST_F(VentanaTest, APickWritesCodeAndNameBackAndStandsTheDatasetOnIt) {
    // The suffix "(lista)" makes the dialog's name differ from the stored "Administración", so the
    // test can tell which of the two ends up in the name edit.
    Dialogo::Preparar(true, {"ADM01", "Administración (lista)"});
    f->XPFDirec->click();
    EXPECT_EQ(Texto(f->EdtDirec), "ADM01");
    // Writing the code triggers the typing handler, which puts in the stored name; the dialog's
    // name survives only because the pick writes it after that.
    EXPECT_EQ(Texto(f->EdtDirecNmb), "Administración (lista)") << "the dialog's name wins";
    EXPECT_EQ(f->DBEdit1->Text(), "ADM01");

    // Picking the code already shown: no change event, the name is written
    // again and the dataset re-queried with equal values (no request).
    f->EdtDirecNmb->SetText("otro");
    // Counted after the first pick, so that only the requests of the repeated pick are measured.
    const uint64_t antes = Peticiones();
    f->XPFDirec->click();
    EXPECT_EQ(Texto(f->EdtDirecNmb), "Administración (lista)");
    EXPECT_EQ(Peticiones(), antes);

    // A numeric code: the typing handler runs inside the pick.
    Dialogo::Preparar(true, {"510", "Investigación"});
    f->XPFCto2->click();
    EXPECT_EQ(Texto(f->EdtCosto2), "510");
    EXPECT_EQ(Texto(f->EdtNmbCosto2), "Investigación");
    // The hidden edit shows the dataset's row, which proves that the pick moved the dataset to 510
    // and did not just fill in the two visible edits.
    EXPECT_EQ(f->DBEdit14->Text(), "510");
    EXPECT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
}

TEST_F(VentanaTest, ACancelledOrEmptyPickChangesNothing) {
    Teclear(f->EdtModa, "PR");
    ASSERT_EQ(Texto(f->EdtModaNmb), "Profesional");
    // false is a cancelled dialog with an answer at hand; true is an accepted dialog that returns
    // no values. Both must leave code, name, dataset and request count alone.
    for (bool acepta : {false, true}) {
        Dialogo::Preparar(acepta, {});
        // Set after Preparar, which would otherwise overwrite it with the empty list.
        if (!acepta) Dialogo::respuesta = {"CU", "Curso corto"}; // never handed back
        // The hook leaves Valores untouched when it cancels, so values from an earlier pick are
        // removed first and cannot be mistaken for an answer.
        f->XPFModa->Valores.Clear();
        const uint64_t antes = Peticiones();
        f->XPFModa->click();
        EXPECT_EQ(Dialogo::llamadas, 1);
        EXPECT_EQ(Texto(f->EdtModa), "PR");
        EXPECT_EQ(Texto(f->EdtModaNmb), "Profesional");
        EXPECT_EQ(f->DBEdit15->Text(), "PR");
        EXPECT_EQ(Peticiones(), antes);
    }
}

TEST_F(VentanaTest, APickBeforeAnyCompanyIsRefusedWithAMessage) {
    // An empty company code puts the window in the state before any company is chosen.
    f->gStCodEmpr.clear();
    Dialogo::Preparar(true, {"DIR01", "x"});
    f->XPFDirec->click();
    // The answer was ready to be accepted, so a count of 0 shows that the pick is refused before
    // the dialog is reached.
    EXPECT_EQ(Dialogo::llamadas, 0);
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Texto(f->EdtDirec), "");
}

TEST_F(VentanaTest, CodeEditsComeBeforeNameEditsInTheTabOrder) {
    // The walk starts at the first code edit and follows Qt's focus chain, which is the order the
    // Tab key uses.
    QWidget* w = f->EdtDirec;
    std::vector<std::string> orden;
    // Twelve steps cover the six code edits and the six name edits of this group.
    for (int i = 0; i < 12; ++i) {
        orden.push_back(w->objectName().toStdString());
        w = w->nextInFocusChain();
        // The chain also holds labels, buttons and containers. Only line edits that accept focus
        // and are not explicitly hidden count, so the hidden DBEdits drop out while the read-only
        // name edits stay in.
        while (w->focusPolicy() == Qt::NoFocus || !qobject_cast<QLineEdit*>(w) || w->isHidden())
            w = w->nextInFocusChain();
    }
    // The accounting edit comes before the one for professionals, and the name edits repeat the
    // same sequence as the codes.
    EXPECT_EQ(orden,
              (std::vector<std::string>{"EdtDirec", "EdtAdmon", "EdtMcdo", "EdtConta", "EdtProfe",
                                        "EdtOpera", "EdtDirecNmb", "EdtAdmonNmb", "EdtMcdoNmb",
                                        "EdtContaNmb", "EdtProfeNmb", "EdtOperaNmb"}));
}

} // namespace
