#include "survey/DNmRuvex.h"

TDtmNmRuvex* DtmNmRuvex = nullptr;

TDtmNmRuvex::TDtmNmRuvex() = default;
TDtmNmRuvex::~TDtmNmRuvex() = default;

void TDtmNmRuvex::ResolverConexion(data::SDCOMConnection* /*dcomCnction*/) {}
