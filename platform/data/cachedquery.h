#pragma once
// A direct query with cached updates: it opens on a statement that gives no
// rows ("... WHERE 1 = 0") so that its fields are the table's, collects the
// rows appended and posted in memory, and writes them as inserts when asked.
// A row lives in the query until it is written: its rows are the pending ones.
#include <string>
#include <vector>

#include "platform/data/query.h"

namespace data {

class TADQuery : public SQuery {
public:
    using SQuery::SQuery;

    bool CachedUpdates = true;
    // The table the inserts go to.
    std::string UpdateTableName;
    // Fields the database generates: never written by the inserts.
    std::vector<std::string> GeneratedFields;

    // Rows posted since they were last applied.
    int ChangeCount() const { return RawRowCount(); }
    bool UpdatesPending() const { return ChangeCount() > 0; }
    // Inserts every pending row, in the order posted, in one transaction
    // (one commit for the batch) and releases them. When the database refuses
    // a row the transaction is rolled back and each row is tried on its own:
    // a refused row stays pending, the others are written and released (they
    // are in the table: applying them again would write them twice).
    // maxErrors < 0: every row is tried; otherwise it stops after that many
    // errors. Returns the number of refused rows; the last refusal's message
    // is LastApplyError(). A transaction that cannot start (the table's lock
    // not had in time) is an EDatabaseError, and every row stays pending.
    int ApplyUpdates(int maxErrors = -1);
    // Forgets the pending rows.
    void CommitUpdates();
    const std::string& LastApplyError() const { return lastError_; }

private:
    std::string lastError_;
};

} // namespace data
