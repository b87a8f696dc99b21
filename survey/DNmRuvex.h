#pragma once
// The survey data module: the datasets and reports of the DANE survey.
// (Its datasets and computations come with the survey data issues; the load
// creates it first and frees it last.)
#include <string>

#include "platform/data/remote.h"

class TDtmNmRuvex {
public:
    TDtmNmRuvex();
    virtual ~TDtmNmRuvex();
    TDtmNmRuvex(const TDtmNmRuvex&) = delete;
    TDtmNmRuvex& operator=(const TDtmNmRuvex&) = delete;

    std::string Name = "DtmNmRuvex";

    // The datasets name the survey window's remote connection; the reference
    // is resolved when the window is created, after this module.
    void ResolverConexion(data::SDCOMConnection* dcomCnction);
};

// The module's instance, created at load and freed at unload.
extern TDtmNmRuvex* DtmNmRuvex;
