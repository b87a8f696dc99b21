#pragma once
// The query-by-example button: bound to a dataset, it re-opens it with the
// statement it held when bound and initialised, followed by a text
// (Xquery), or by the criteria the user gives in its dialog (a click).
#include <QToolButton>
#include <string>

#include "platform/tarvelctl/Xdbqbe_criterios.h"
#include "platform/ui/events.h"

namespace data {
class TDataSet;
}

namespace tarvelctl {

class TXSDBQbe : public QToolButton {
    Q_OBJECT
public:
    TXSDBQbe(QWidget* parent, const QString& name);

    int Tag = 0; // 1: the statement has a WHERE clause; criteria join it with "AND"
    std::string MascaraFecha;
    bool ModoCaptura = false; // set on by the lookup dialog; changes nothing here
    bool PermiteFiltro = false;
    bool Refrescar = true;
    bool SQLUpperCase = false;

    // Binds the dataset (a remote client dataset or a direct query) and
    // takes its current statement as the base of every re-query.
    void SetDataset(data::TDataSet* ds);
    data::TDataSet* Dataset() const { return dataset_; }
    // Takes the bound dataset's current statement again as the base; with
    // pBoAbrir the dataset is re-opened on it at once.
    void Inicializar(bool pBoAbrir);
    // Re-opens the dataset with the base statement followed by the text.
    void Xquery(const std::string& texto);

    // Opens the criteria dialog; on acceptance re-opens the dataset with the
    // criteria. True when the dialog was accepted.
    bool PedirCriterios();

    // The columns the dialog offers (the bound dataset's fields).
    std::vector<TCampoQbe> Campos() const;

private:
    std::string Statement() const;
    void SetStatement(const std::string& sql);
    data::TDataSet* dataset_ = nullptr;
    std::string base_;
};

} // namespace tarvelctl
