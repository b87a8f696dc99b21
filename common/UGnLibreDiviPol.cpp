// Place names of the political division: LocalQuerys loads the country table
// and the three kinds of division rows once and searches them in memory;
// DiviPol asks the application server.
#include "common/UGnLibre.h"
#include "platform/rtl/exceptions.h"

namespace {

using data::FieldType;

// Doubles as a name: the searches give this text back as their result instead of throwing, so
// whoever reads a name has to compare against it to notice a miss.
const char* const kNoExiste = "NO EXISTE";

// Only stores the statement and the filter and opens nothing; Cargar does that on first use. The
// filter acts on top of the statement's own WHERE.
void Preparar(data::SClientDataSet& q, const std::string& sql, const std::string& filtro) {
    q.SetSQL({sql});
    q.SetFilter(filtro);
    q.SetFiltered(true);
}

// Opens the dataset through the given connection unless it is open already;
// one that failed to open is tried again, with the connection of that call.
void Cargar(data::SClientDataSet& q, data::SDCOMConnection& conn) {
    // An open dataset keeps the rows of its first load, so conn is ignored from then on and later
    // changes on the server stay unseen until the dataset is closed.
    if (q.Active()) return;
    q.RemoteServer = &conn;
    q.ProviderName = "DtsPTemporal";
    q.Open();
}

// claves lists the key columns separated by semicolons, and valores must hold their values in the
// same order. It suits only the gn_divip datasets, where the name is in nom_mpio at every level.
std::string Buscar(data::SClientDataSet& q, const std::string& claves,
                   const rtl::Variant& valores) {
    if (q.Locate(claves, valores)) return q.FieldByName("nom_mpio").AsString();
    return kNoExiste;
}

} // namespace

// Must run before the first LocalQuerys, because Cargar opens the datasets with the statements set
// here.
void TDtmGnLibre::PrepararConsultasDiviPol() {
    Preparar(QryPais, "select * from gn_paise", "cod_pais > 0");
    QryPais.AddField("cod_pais", FieldType::SmallInt).DisplayLabel = "Pais";
    QryPais.AddField("nom_pais", FieldType::String, 40).DisplayLabel = "Nombre Pais";
    QryPais.AddField("abr_pais", FieldType::String, 8);
    QryPais.AddField("ind_pais", FieldType::Integer);
    QryPais.AddField("cod_mone", FieldType::SmallInt);
    QryPais.AddField("act_usua", FieldType::String, 8);
    QryPais.AddField("act_hora", FieldType::DateTime);
    QryPais.AddField("act_esta", FieldType::String, 1);

    // A department is the gn_divip row whose cod_mpio is 0, which is why its name comes from
    // nom_mpio. The filter drops rows with department 0.
    Preparar(QryDpto, "select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0",
             "cod_dpto > 0");
    QryDpto.AddField("cod_dpto", FieldType::SmallInt);
    QryDpto.AddField("nom_mpio", FieldType::String, 30).DisplayLabel = "Nombre Departamento";
    QryDpto.AddField("cod_pais", FieldType::SmallInt);

    Preparar(QryMpio,
             "select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 "
             "and cod_loca = 0",
             "cod_mpio > 0");
    QryMpio.AddField("cod_pais", FieldType::SmallInt);
    QryMpio.AddField("cod_dpto", FieldType::SmallInt);
    QryMpio.AddField("cod_mpio", FieldType::SmallInt);
    QryMpio.AddField("nom_mpio", FieldType::String, 30);

    // No persistent fields: the columns the server returns.
    Preparar(QryLoca,
             "select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0",
             "cod_loca > 0");
}

void TDtmGnLibre::LocalQuerys(data::SDCOMConnection& DComConnection, const rtl::Variant& Pais,
                              const rtl::Variant& Dpto, const rtl::Variant& Mpio,
                              const rtl::Variant& Loca, std::string& NomPais, std::string& NomDpto,
                              std::string& NomMpio, std::string& NomLoca) {
    Cargar(QryPais, DComConnection);
    Cargar(QryDpto, DComConnection);
    Cargar(QryMpio, DComConnection);
    Cargar(QryLoca, DComConnection);

    // Each level is searched on its own: a missing country does not stop the
    // department search.
    NomPais =
        QryPais.Locate("cod_pais", Pais) ? QryPais.FieldByName("nom_pais").AsString() : kNoExiste;
    NomDpto = Buscar(QryDpto, "cod_pais;cod_dpto", rtl::Variant::Array({Pais, Dpto}));
    NomMpio =
        Buscar(QryMpio, "cod_pais;cod_dpto;cod_mpio", rtl::Variant::Array({Pais, Dpto, Mpio}));
    // NomLoca has three outcomes: the name when the row is found, empty when Loca is null or 0,
    // and the not-found text for other codes. Code 0 cannot be found, as QryLoca holds only rows
    // with cod_loca above 0.
    NomLoca.clear();
    if (!Loca.IsNull()) {
        if (QryLoca.Locate("cod_pais;cod_dpto;cod_mpio;cod_loca",
                           rtl::Variant::Array({Pais, Dpto, Mpio, Loca})))
            NomLoca = QryLoca.FieldByName("nom_mpio").AsString();
        else if (!Loca.Equals(rtl::Variant(0)))
            NomLoca = kNoExiste;
    }
}

// Writes the names into pDataSet but neither puts it in edit mode nor posts it; both are left to
// the caller.
void TDtmGnLibre::DiviPol(data::SDCOMConnection& pDComConnection, data::TDataSet& pDataSet,
                          const std::vector<rtl::Variant>& pCodigos,
                          const std::vector<std::string>& pCampos) {
    std::vector<rtl::Variant> codigos;
    codigos.reserve(pCodigos.size());
    for (const auto& c : pCodigos)
        codigos.push_back(c.IsNull() ? rtl::Variant(0) : c);
    // The three arguments are the codes sent, the names that come back and the error message; the
    // last two are read from args after the call.
    std::vector<rtl::Variant> args = {rtl::Variant::Array(std::move(codigos)),
                                      rtl::Variant::Array({}), rtl::Variant(std::string())};
    rtl::Variant resultado = pDComConnection.Call("DiviPol", args);
    // A result other than 0 stops here with the server's message, before a field of pDataSet has
    // been touched.
    if (!resultado.Equals(rtl::Variant(0))) throw rtl::Exception(args[2].ToString());
    const rtl::Variant& nombres = args[1];
    // Names and fields pair up by position, so the server has to return at least as many names as
    // pCampos has entries.
    for (size_t i = 0; i < pCampos.size(); ++i)
        pDataSet.FieldByName(pCampos[i]).SetAsString(nombres[i].ToString());
}
