#pragma once
// An in-memory client dataset: declared fields, rows appended and posted, or
// the content of a data packet.
#include <memory>
#include <string>

#include "platform/data/dataset.h"

namespace data {

class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(std::string name = {});
    ~TClientDataSet() override;

    // Opens the dataset empty with its declared fields.
    void CreateDataSet();
    // Replaces the whole content with a data packet (the XML form: DATAPACKET
    // / METADATA / FIELDS / FIELD attrname fieldtype WIDTH, then ROWDATA / ROW
    // with one attribute per field). The fields become those of the packet.
    // EDatabaseError for a text that is not a valid packet.
    void LoadFromXml(const std::string& packet);
    std::string SaveToXml() const;

protected:
    void DoOpen() override;

private:
    std::unique_ptr<sql::ResultSet> pendingPacket_;
};

} // namespace data
