// The survey window's company change: company code, the help programs'
// paths from the application server, the company header.
#include <QLabel>

#include "platform/rtl/exceptions.h"
#include "platform/tarvelctl/Xinfoayuda.h"
#include "tests/survey/ventana_fixture.h"

using rtl::Variant;
using testing_support::VentanaTest;

namespace {

// Collects the help path of each selector's label in the order of Selectores(), so item i belongs
// to label i of kEtiquetas. A label without a path gives an empty string and still holds its
// place.
std::vector<std::string> Rutas(TFrmNmRuvex* f) {
    std::vector<std::string> r;
    for (const TSelectorCodigo& s : f->Selectores())
        r.push_back(f->XInfoAyuda1->PathDe(s.Lbl).toStdString());
    return r;
}

// The order matters: programs are sent and paths come back by position only. Labels 1 to 6 use
// XNmCarel, 7 to 12 XNmTprot, 13 and 14 XGnCcost, 15 to 18 XBiModac, and the last two XNmTprot
// again. Moving a selector means moving its program too.
const char* const kEtiquetas[] = {
    "LblDirec",   "LblAdmon",  "LblMcdo",    "LblProfe",   "LblConta",   "LblOpera",  "LblSalI",
    "LblSueySal", "LblPresS",  "LblSuelTmp", "LblVlrSena", "LblOtroGto", "LblCosto1", "LblCosto2",
    "LblModa",    "LblDoctor", "LblMaster",  "LblEspec",   "LblHrOrdi",  "LblHrExtra"};

TEST_F(VentanaTest, CompanyChangeSetsTheCodeThePathsOfTheHelpProgramsAndTheHeader) {
    ASSERT_EQ(f->gStCodEmpr, "1") << "the session's company, chosen when the window showed";
    // The message after << is evaluated only when the check fails, so Mensajes()[0] is never read
    // from an empty list.
    ASSERT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
    // rfind with position 0 tests the beginning of the name, so the rest of the company's name may
    // vary.
    EXPECT_EQ(DtmNmRuvex->QryGnEmpre.FieldByName("nom_empr").AsString().rfind("Manufacturas", 0),
              0u);
    for (int i = 0; i < TFrmNmRuvex::kSelectores; ++i)
        EXPECT_EQ(f->Selectores()[static_cast<size_t>(i)].Lbl->objectName(), kEtiquetas[i]);
    // Paths with a comma or a blank come back as one item each.
    const std::string carel = "/opt/tarvel/Cargos, relacionados";
    const std::string tprot = "/opt/tarvel/mis prototipos";
    const std::string ccost = "/opt/tarvel/XGnCcost";
    const std::string modac = "/opt/tarvel/XBiModac";
    EXPECT_EQ(Rutas(f), (std::vector<std::string>{carel, carel, carel, carel, carel, carel, tprot,
                                                  tprot, tprot, tprot, tprot, tprot, ccost, ccost,
                                                  modac, modac, modac, modac, tprot, tprot}));

    // Acts as the user's choice in the combo and sets off the whole change: code, paths, then
    // header.
    f->cmbEmpresa->userChooseCode("2");
    EXPECT_EQ(f->gStCodEmpr, "2");
    EXPECT_EQ(DtmNmRuvex->QryGnEmpre.FieldByName("nom_empr").AsString().rfind("Químicos", 0), 0u);
    EXPECT_TRUE(Mensajes().empty());
}

TEST_F(VentanaTest, CompanyChangeKeepsTheSelectorsTheNextLookupUsesTheNewCompany) {
    Teclear(f->EdtDirec, "DIR01");
    Teclear(f->EdtAdmon, "OTR01");
    // OTR01 does not exist in company 1, so its name stays empty; that makes the later lookup in
    // company 2 visible.
    ASSERT_EQ(Texto(f->EdtAdmonNmb), "");
    f->cmbEmpresa->userChooseCode("2");
    EXPECT_EQ(Texto(f->EdtDirec), "DIR01");
    EXPECT_EQ(Texto(f->EdtDirecNmb), "Dirección General");
    // The edit already holds OTR01 from before the change. It is cleared and typed again to bring
    // about a new lookup, which now asks for company 2.
    Teclear(f->EdtAdmon, "");
    Teclear(f->EdtAdmon, "OTR01");
    EXPECT_EQ(Texto(f->EdtAdmonNmb), "Otra empresa");
    EXPECT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
}

TEST_F(VentanaTest, CompanyChangeSendsTheProgramsAndSessionAndKeepsWhatTheServerReturns) {
    std::vector<Variant> recibido;
    // Takes the place of the server's own method under the same name. The arguments work both
    // ways: slot 0 brings the programs and slot 1 the session text, slots 2 and 3 carry the user's
    // type and code in and out, and slot 4 returns the paths.
    Servidor().RegisterMethod("BuscarPathProgramaArreglo", [&](std::vector<Variant>& args) {
        // Copied before the slots are overwritten, so the checks below see what the window sent
        // and not the reply.
        recibido = args;
        args[2] = Variant("A");
        args[3] = Variant("OTRO");
        // Unquoted: a blank splits a path and moves every later one along.
        args[4] = Variant::Array({Variant("\"/a b,c\",/p q,/z")});
        return Variant();
    });
    f->cmbEmpresa->userChooseCode("2");
    ASSERT_TRUE(Mensajes().empty()) << Mensajes()[0].text;
    ASSERT_EQ(recibido.size(), 5u);
    ASSERT_TRUE(recibido[0].IsArray());
    // All twenty programs travel as one comma text in a single array element. Repeated programs
    // are not merged, since each position stands for a label.
    ASSERT_EQ(recibido[0].Count(), 1u);
    EXPECT_EQ(recibido[0][0].ToString(),
              "\"XNmCarel\",\"XNmCarel\",\"XNmCarel\",\"XNmCarel\",\"XNmCarel\",\"XNmCarel\","
              "\"XNmTprot\",\"XNmTprot\",\"XNmTprot\",\"XNmTprot\",\"XNmTprot\",\"XNmTprot\","
              "\"XGnCcost\",\"XGnCcost\",\"XBiModac\",\"XBiModac\",\"XBiModac\",\"XBiModac\","
              "\"XNmTprot\",\"XNmTprot\"");
    EXPECT_EQ(recibido[1].ToString(), "USR clave 1U");
    EXPECT_EQ(recibido[2].ToString(), "U");
    EXPECT_EQ(recibido[3].ToString(), "USR");
    // The type and code that the server returns replace the session's globals, and the window's
    // CodiUsua() follows them.
    EXPECT_EQ(tarvelproc::gStTipoUsuario, "A");
    EXPECT_EQ(tarvelproc::gStCodiUsua, "OTRO");
    EXPECT_EQ(f->CodiUsua(), "OTRO");

    // The quoted first item keeps its blank and comma. The unquoted "/p q" breaks into "/p" and
    // "q", which pushes "/z" from the third label to the fourth. The other sixteen labels lose the
    // paths they had from company 1.
    std::vector<std::string> esperado(20, "");
    esperado[0] = "/a b,c";
    esperado[1] = "/p";
    esperado[2] = "q";
    esperado[3] = "/z";
    EXPECT_EQ(Rutas(f), esperado) << "a short answer leaves the later labels without a path";
}

TEST_F(VentanaTest, FailedServerCallKeepsTheNewCodeAndTheOldHeaderAndTheWindowUsable) {
    // The error is raised inside the change event; it must end as one message to the user and not
    // escape from userChooseCode.
    Servidor().RegisterMethod("BuscarPathProgramaArreglo", [](std::vector<Variant>&) -> Variant {
        throw rtl::Exception("servidor caído");
    });
    f->cmbEmpresa->userChooseCode("2");
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].text, "servidor caído");
    // The code is stored before the server is asked and the header is opened after the answer. A
    // failure in between therefore leaves code 2 beside the header of company 1.
    EXPECT_EQ(f->gStCodEmpr, "2");
    EXPECT_EQ(DtmNmRuvex->QryGnEmpre.FieldByName("nom_empr").AsString().rfind("Manufacturas", 0),
              0u);

    // An answer that is no array stops the change there as well.
    Servidor().RegisterMethod("BuscarPathProgramaArreglo", [](std::vector<Variant>& args) {
        args[4] = Variant("no es un arreglo");
        return Variant();
    });
    f->cmbEmpresa->userChooseCode("1");
    // The list keeps the message of the first failure, so 2 means exactly one more.
    EXPECT_EQ(Mensajes().size(), 2u);
    EXPECT_EQ(f->gStCodEmpr, "1");
    EXPECT_EQ(DtmNmRuvex->QryGnEmpre.FieldByName("nom_empr").AsString().rfind("Manufacturas", 0),
              0u);
}

TEST_F(VentanaTest, ServerMethodBindsTheCodesAndQuotesEveryPath) {
    // A code with a quote is looked up as data: no such program, no error.
    std::vector<Variant> args = {Variant::Array({Variant("\"XNmCarel\",\"X'; DROP\",XGnCcost")}),
                                 Variant("USR clave 1U"), Variant(" u "), Variant(" USR "),
                                 Variant()};
    // Calls the method without the window, so only its own treatment of the arguments is tested.
    // The first list mixes quoted and unquoted names, and both forms are accepted.
    Servidor().Call("BuscarPathProgramaArreglo", args);
    ASSERT_TRUE(args[4].IsArray());
    // An unknown program still returns a quoted empty item. Without it, the path of XGnCcost would
    // slide to the second position and end up on the wrong label.
    EXPECT_EQ(args[4][0].ToString(),
              "\"/opt/tarvel/Cargos, relacionados\",\"\",\"/opt/tarvel/XGnCcost\"");
    // Type and user come back without the surrounding blanks, and the lower case of "u" is kept.
    EXPECT_EQ(args[2].ToString(), "u");
    EXPECT_EQ(args[3].ToString(), "USR");
    rtl::TStringList l;
    // Reads the answer back as comma text: the quotes keep "Cargos, relacionados" in one piece and
    // preserve the empty item in the middle.
    l.SetCommaText(args[4][0].ToString());
    EXPECT_EQ(l.Items(), (std::vector<std::string>{"/opt/tarvel/Cargos, relacionados", "",
                                                   "/opt/tarvel/XGnCcost"}));
    std::vector<Variant> blank = {Variant::Array({Variant("")}), Variant(""), Variant(""),
                                  Variant(""), Variant()};
    Servidor().Call("BuscarPathProgramaArreglo", blank);
    EXPECT_EQ(blank[4][0].ToString(), "");
    // A blank type comes back as "U", and an empty program list gives an empty text without an
    // error.
    EXPECT_EQ(blank[2].ToString(), "U");
    // One argument in place of five must raise an exception before the missing slots are touched.
    std::vector<Variant> pocos = {Variant("x")};
    EXPECT_THROW(Servidor().Call("BuscarPathProgramaArreglo", pocos), rtl::Exception);
}

} // namespace
