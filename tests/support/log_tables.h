#pragma once
// The suite's log and counter tables in the small form the backend tests
// create beside their own tables: only the columns those tests write.
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> SmallLogTablesDdl() {
    return {
        "CREATE TABLE gn_dloge (COD_EMPR SMALLINT NOT NULL, RMT_LOGP INTEGER NOT NULL, TXT_ERRO "
        "TEXT)",
        "CREATE TABLE gn_logpr (COD_EMPR SMALLINT NOT NULL, RMT_LOGP INTEGER NOT NULL)",
        "CREATE TABLE gn_rgpro (COD_EMPR SMALLINT NOT NULL, RMT_IPRO INTEGER NOT NULL)",
        "CREATE TABLE gn_dlogf (COD_EMPR SMALLINT NOT NULL, RMT_FLAG INTEGER NOT NULL)",
        "CREATE TABLE gn_cormt (COD_EMPR INTEGER NOT NULL, NOM_TABL VARCHAR(30) NOT NULL, "
        "RMT_MAXI INTEGER)",
    };
}

} // namespace testing_support
