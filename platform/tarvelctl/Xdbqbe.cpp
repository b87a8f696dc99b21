/*
 * Re-queries a bound dataset with extra SQL text appended to a remembered base statement. A click
 * runs PedirCriterios, whose dialog turns the user's rows into that text, and Xquery closes the
 * dataset, sets base plus text and opens it again. The base is taken when the dataset is bound or
 * initialised and Xquery leaves it alone, so a new set of criteria replaces the last one instead
 * of piling onto it.
 */
#include "platform/tarvelctl/Xdbqbe.h"

#include "platform/data/query.h"
#include "platform/data/remote.h"
#include "platform/rtl/exceptions.h"
#include "platform/tarvelctl/XdbqbeDialog.h"

namespace tarvelctl {

TXSDBQbe::TXSDBQbe(QWidget* parent, const QString& name) : QToolButton(parent) {
    setObjectName(name);
    setText("Query");
    setToolTip("Query By Example");
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] { ui::Guard([this] { PedirCriterios(); }); });
}

std::string TXSDBQbe::Statement() const {
    if (auto* cds = dynamic_cast<data::SClientDataSet*>(dataset_)) return cds->CommandText();
    if (auto* q = dynamic_cast<data::SQuery*>(dataset_)) return q->SQLText();
    return {};
}

void TXSDBQbe::SetStatement(const std::string& sql) {
    if (auto* cds = dynamic_cast<data::SClientDataSet*>(dataset_))
        cds->SetCommandText(sql);
    else if (auto* q = dynamic_cast<data::SQuery*>(dataset_))
        q->SetSQLText(sql);
    else
        throw rtl::Exception(objectName().toStdString() +
                             ": the dataset has no statement to query by example");
}

void TXSDBQbe::SetDataset(data::TDataSet* ds) {
    dataset_ = ds;
    // A null dataset is accepted: both casts in Statement then fail and the base becomes empty.
    base_ = Statement();
}

void TXSDBQbe::Inicializar(bool pBoAbrir) {
    base_ = Statement();
    if (pBoAbrir) Xquery({});
}

void TXSDBQbe::Xquery(const std::string& texto) {
    if (!dataset_) throw rtl::Exception(objectName().toStdString() + ": no dataset bound");
    dataset_->Close();
    SetStatement(base_ + texto);
    dataset_->Open();
}

std::vector<TCampoQbe> TXSDBQbe::Campos() const {
    std::vector<TCampoQbe> r;
    if (!dataset_) return r;
    for (int i = 0; i < dataset_->FieldCount(); ++i) {
        const data::TField& f = dataset_->Fields(i);
        if (!f.Calculated()) r.push_back({f.FieldName(), f.DataType()});
    }
    return r;
}

bool TXSDBQbe::PedirCriterios() {
    if (!dataset_) throw rtl::Exception(objectName().toStdString() + ": no dataset bound");
    // Tag 1 becomes UnirConAnd, so the criteria start with " AND " and not a second " WHERE ".
    TXSDBQbeDialog dlg(window(), Campos(), {Tag == 1, SQLUpperCase, MascaraFecha});
    if (dlg.ShowModal() != ui::mrOk) return false;
    Xquery(dlg.Resultado());
    return true;
}

} // namespace tarvelctl
