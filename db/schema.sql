-- Payroll database of the Tarvel suite: the payroll tables the DANE reports read and the suite
-- tables of the general library.
--
-- Portable SQL (SQLite and PostgreSQL): no backend-specific syntax. BLOB is mapped to BYTEA by
-- the PostgreSQL loader.
--
-- Storage conventions the data layer relies on:
--   DATE       text 'YYYY-MM-DD'
--   TIMESTAMP  text 'YYYY-MM-DD HH:MM:SS', or 'YYYY-MM-DD' when the time of day is midnight,
--              so that SQLite compares the column with quoted 'YYYY-MM-DD' literals as text and
--              gets the same answer as a real date-time comparison.
-- Employee codes (cod_empl) are identification numbers: NUMERIC(15,0) everywhere, so that
-- joins compare equal types on every backend. Amounts of money are NUMERIC(18,2) pesos.
-- Audit columns act_usua / act_hora / act_esta follow every table the suite maintains.

-- ---------------------------------------------------------------------------------------------
-- Countries and political division
-- ---------------------------------------------------------------------------------------------

CREATE TABLE gn_paise (
    cod_pais SMALLINT NOT NULL,
    nom_pais VARCHAR(40) NOT NULL,
    abr_pais VARCHAR(8),
    ind_pais INTEGER,
    cod_mone SMALLINT,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_pais)
);

-- One table for three kinds of rows: a department has cod_mpio 0, a municipality cod_loca 0,
-- a locality cod_loca above 0. Every kind names itself in nom_mpio.
CREATE TABLE gn_divip (
    cod_pais SMALLINT NOT NULL,
    cod_dpto SMALLINT NOT NULL,
    cod_mpio SMALLINT NOT NULL,
    cod_loca SMALLINT NOT NULL,
    nom_mpio VARCHAR(30) NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_pais, cod_dpto, cod_mpio, cod_loca)
);

-- ---------------------------------------------------------------------------------------------
-- Companies and their catalogues
-- ---------------------------------------------------------------------------------------------

CREATE TABLE gn_empre (
    cod_empr SMALLINT NOT NULL,
    nom_empr CHAR(80) NOT NULL,
    dir_empr CHAR(60) NOT NULL DEFAULT '',
    tel_empr CHAR(30) NOT NULL DEFAULT '',
    nit_empr NUMERIC(15,0) NOT NULL DEFAULT 0,
    dig_veri SMALLINT,
    pai_empr SMALLINT,
    bmp_repo BLOB,
    num_ince VARCHAR(13),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr)
);

-- Location of a company's establishment: fax and political-division codes. cod_mpio is the
-- municipality's code inside its department (DANE 76001 is cod_dpto 76, cod_mpio 1).
CREATE TABLE nm_parss (
    COD_EMPR SMALLINT NOT NULL,
    fax_empr CHAR(20),
    cod_pais SMALLINT,
    cod_dpto SMALLINT,
    cod_mpio SMALLINT,
    COD_LOCA SMALLINT,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR)
);

-- Related positions: the codes that bind a contract to a functional area.
CREATE TABLE nm_carel (
    COD_EMPR SMALLINT NOT NULL,
    COD_CARE VARCHAR(6) NOT NULL,
    NOM_CARE VARCHAR(128) NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR, COD_CARE)
);

-- Payroll-concept groups (prototypes) and the concepts of each group.
CREATE TABLE nm_tprot (
    cod_empr SMALLINT NOT NULL,
    cod_prot SMALLINT NOT NULL,
    nom_prot CHAR(40),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_prot)
);

CREATE TABLE nm_proto (
    cod_empr SMALLINT NOT NULL,
    cod_prot SMALLINT NOT NULL,
    cod_conc INTEGER NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_prot, cod_conc)
);
CREATE INDEX ix_nm_proto_conc ON nm_proto (cod_empr, cod_conc, cod_prot);

-- Cost centres; ind_acti 'A' active, 'I' inactive.
CREATE TABLE gn_ccost (
    cod_empr SMALLINT NOT NULL,
    cod_ccos SMALLINT NOT NULL,
    nom_ccos CHAR(90) NOT NULL,
    ind_acti CHAR(1) NOT NULL DEFAULT 'A',
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_ccos)
);

-- Academic modalities by education type ('F' formal) and the professions of each modality.
CREATE TABLE bi_modac (
    COD_EMPR SMALLINT NOT NULL,
    TIP_EDUC CHAR(1) NOT NULL,
    COD_MODI CHAR(2) NOT NULL,
    NOM_MODI VARCHAR(25),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR, TIP_EDUC, COD_MODI)
);
CREATE INDEX ix_bi_modac_modi ON bi_modac (COD_EMPR, COD_MODI);

CREATE TABLE bi_dmoda (
    COD_EMPR SMALLINT NOT NULL,
    TIP_EDUC CHAR(1) NOT NULL,
    COD_MODI CHAR(2) NOT NULL,
    COD_PROF CHAR(7) NOT NULL,
    NOM_PROF CHAR(60) NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR, TIP_EDUC, COD_MODI, COD_PROF)
);

-- ---------------------------------------------------------------------------------------------
-- Employees and contracts
-- ---------------------------------------------------------------------------------------------

-- for_acad, highest education level: D doctorate, M master's, O specialisation, R university,
-- G technologist, T professional technician, B secondary, S primary, NULL none.
-- nac_iona: C national, E foreign.
CREATE TABLE bi_emple (
    cod_empr SMALLINT NOT NULL,
    cod_empl NUMERIC(15,0) NOT NULL,
    nom_empl VARCHAR(40) NOT NULL,
    pri_apel VARCHAR(30) NOT NULL,
    seg_apel VARCHAR(30),
    sex_empl CHAR(1) NOT NULL,
    nac_iona CHAR(1) NOT NULL,
    fec_naci DATE,
    for_acad CHAR(1),
    tit_obte VARCHAR(80),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl)
);

-- Contracts: tip_cont I permanent, F temporary hired directly, S apprentice (pen_tipo 19).
-- The head counts take a contract for a year when fec_ingr <= 31 December and fec_deja lies
-- inside the year.
CREATE TABLE nm_contr (
    cod_empr SMALLINT NOT NULL,
    cod_empl NUMERIC(15,0) NOT NULL,
    nro_cont CHAR(12) NOT NULL,
    tip_cont CHAR(1),
    tip_remu CHAR(1),
    por_remu DOUBLE PRECISION,
    man_turn CHAR(1),
    rot_turn CHAR(1),
    cod_turn SMALLINT,
    cod_gtur SMALLINT,
    tip_sala CHAR(1),
    fec_cont TIMESTAMP,
    fec_ingr TIMESTAMP,
    fec_venc TIMESTAMP,
    tip_rete CHAR(1),
    ind_sind CHAR(1),
    cod_carg CHAR(6),
    cod_esca CHAR(5),
    cod_cenp SMALLINT,
    cod_ccos SMALLINT,
    for_pago CHAR(1),
    mar_tarj CHAR(1),
    ind_acti CHAR(1),
    fec_nomb TIMESTAMP,
    res_nomb VARCHAR(20),
    fec_pose TIMESTAMP,
    res_pose VARCHAR(20),
    cod_mdej CHAR(5),
    res_deja CHAR(10),
    fec_deja TIMESTAMP,
    cod_tnom SMALLINT,
    cod_gpro SMALLINT,
    tip_pens CHAR(1),
    reg_cesa CHAR(1),
    fec_cesa TIMESTAMP,
    fec_vaca TIMESTAMP,
    fec_anti TIMESTAMP,
    sue_basi NUMERIC(18,2),
    fec_suel TIMESTAMP,
    sue_ante NUMERIC(18,2),
    con_fij1 NUMERIC(18,2),
    fec_fij1 TIMESTAMP,
    ant_fij1 NUMERIC(18,2),
    con_fij2 NUMERIC(18,2),
    fec_fij2 TIMESTAMP,
    ant_fij2 NUMERIC(18,2),
    con_fij3 NUMERIC(18,2),
    fec_fij3 TIMESTAMP,
    ant_fij3 NUMERIC(18,2),
    cod_arbo SMALLINT,
    ide_arbo CHAR(2),
    cod_niv1 INTEGER,
    cod_niv2 INTEGER,
    cod_niv3 INTEGER,
    cod_niv4 INTEGER,
    cod_niv5 INTEGER,
    cod_niv6 INTEGER,
    cod_niv7 INTEGER,
    rmt_nive INTEGER,
    obs_erva CHAR(120),
    act_usua CHAR(8) NOT NULL DEFAULT 'TARVEL',
    act_hora TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
    act_esta CHAR(1) NOT NULL DEFAULT 'A',
    rmt_imag INTEGER,
    cod_area INTEGER,
    fol_cont VARCHAR(20),
    com_flex CHAR(1),
    val_comp NUMERIC(18,2),
    cod_frep DOUBLE PRECISION,
    fec_reso TIMESTAMP,
    pen_tipo SMALLINT,
    cod_pens SMALLINT,
    pen_comp CHAR(1),
    est_pens CHAR(1),
    tip_coti CHAR(1),
    csr_pamp SMALLINT,
    RMT_PLAN INTEGER,
    CAS_CONT INTEGER NOT NULL DEFAULT 0,
    POR_RUAF DOUBLE PRECISION,
    FEC_REVI TIMESTAMP,
    COD_CARE VARCHAR(6),
    DIA_CONF SMALLINT,
    MOD_PENS SMALLINT,
    OBS_ERV2 VARCHAR(255),
    ARB_SUCU INTEGER,
    ARB_CSUC VARCHAR(15),
    ARB_PROY INTEGER,
    ARB_CPRO VARCHAR(15),
    ARB_AREA INTEGER,
    ARB_CARE VARCHAR(15),
    FEC_NOVE TIMESTAMP,
    REG_SALA CHAR(1) NOT NULL DEFAULT 'N',
    SUS_PATR CHAR(1),
    TIP_VILA VARCHAR(6),
    TIP_CNFJ CHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont)
);
CREATE INDEX ix_nm_contr_ccos ON nm_contr (cod_empr, cod_ccos);

-- Values of a contract's variables; the research role ('1'..'4') is one of them.
CREATE TABLE nm_decon (
    COD_EMPR SMALLINT NOT NULL,
    COD_EMPL NUMERIC(15,0) NOT NULL,
    NRO_CONT CHAR(12) NOT NULL,
    COD_VARI VARCHAR(8) NOT NULL,
    VAL_VARI VARCHAR(20),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, COD_VARI)
);
CREATE INDEX ix_nm_decon_vari ON nm_decon (COD_EMPR, VAL_VARI);

-- ---------------------------------------------------------------------------------------------
-- Payroll results
-- ---------------------------------------------------------------------------------------------

-- Accumulated payroll values per contract, concept and accumulation date: val_acum pesos,
-- can_acum a quantity (hours of the extra-hours concepts), num_dias days. Each value belongs to
-- a contract: the key tells PostgreSQL's planner that a contract brings all its lines (it would
-- otherwise take employee and contract number for independent columns and expect about one line
-- for every contract), so the cost figures read the prototype's concepts once instead of once
-- for each payroll line.
CREATE TABLE nm_acumu (
    cod_empr SMALLINT NOT NULL,
    cod_empl NUMERIC(15,0) NOT NULL,
    nro_cont CHAR(12) NOT NULL,
    cod_conc INTEGER NOT NULL,
    fec_acum DATE NOT NULL,
    val_acum NUMERIC(18,2) NOT NULL DEFAULT 0,
    can_acum NUMERIC(12,2),
    num_dias NUMERIC(8,2),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum),
    FOREIGN KEY (cod_empr, cod_empl, nro_cont) REFERENCES nm_contr (cod_empr, cod_empl, nro_cont)
);

-- Social-security lines (PILA): days and employer contributions to health, pension and
-- occupational risk; tip_plan 'N' is the regular plan.
CREATE TABLE nm_autol (
    cod_empr SMALLINT NOT NULL,
    cod_empl NUMERIC(15,0) NOT NULL,
    nro_cont CHAR(12) NOT NULL,
    fec_proc DATE NOT NULL,
    tip_plan CHAR(1) NOT NULL,
    dia_arps SMALLINT,
    ibc_sals NUMERIC(18,2),
    csa_patr NUMERIC(18,2),
    cop_patr NUMERIC(18,2),
    car_patr NUMERIC(18,2),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont, fec_proc, tip_plan)
);

-- Payroll-contribution liquidations (SENA, ICBF, family compensation fund) per contract;
-- IND_PROV 'A' applied, 'P' provisional.
CREATE TABLE nm_propa (
    COD_EMPR SMALLINT NOT NULL,
    COD_EMPL NUMERIC(15,0) NOT NULL,
    NRO_CONT CHAR(12) NOT NULL,
    FEC_LIQU DATE NOT NULL,
    COD_CONC INTEGER NOT NULL,
    IND_PROV CHAR(1) NOT NULL,
    VAL_LIQU NUMERIC(18,2),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, FEC_LIQU, COD_CONC, IND_PROV)
);

-- ---------------------------------------------------------------------------------------------
-- Curriculum records, research projects and studies
-- ---------------------------------------------------------------------------------------------

-- Records of an employee's curriculum, numbered per company.
CREATE TABLE bi_hvext (
    cod_empr SMALLINT NOT NULL,
    cod_empl NUMERIC(15,0) NOT NULL,
    rmt_hvex INTEGER NOT NULL,
    tip_regi CHAR(1),
    des_regi VARCHAR(120),
    fec_regi DATE,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, rmt_hvex)
);
CREATE INDEX ix_bi_hvext_empl ON bi_hvext (cod_empr, cod_empl);

-- Research projects: a curriculum record listed here makes its employee research personnel.
CREATE TABLE bi_proyl (
    cod_empr SMALLINT NOT NULL,
    rmt_hvex INTEGER NOT NULL,
    nom_proy VARCHAR(120),
    tip_proy CHAR(1),
    fec_inic DATE,
    fec_fina DATE,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, rmt_hvex)
);

-- An employee's studies: academic modality and profession.
CREATE TABLE bi_edfor (
    cod_empr SMALLINT NOT NULL,
    cod_empl NUMERIC(15,0) NOT NULL,
    rmt_edfo INTEGER NOT NULL,
    mod_acad CHAR(2),
    COD_PROF VARCHAR(7),
    nom_inst VARCHAR(80),
    fec_grad DATE,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, rmt_edfo)
);
CREATE INDEX ix_bi_edfor_modi ON bi_edfor (cod_empr, mod_acad, COD_PROF);

-- ---------------------------------------------------------------------------------------------
-- Training plans: courses and their attendees
-- ---------------------------------------------------------------------------------------------

CREATE TABLE fd_plcur (
    COD_EMPR SMALLINT NOT NULL,
    RMT_PARA INTEGER NOT NULL,
    RMT_PLCU INTEGER NOT NULL,
    NOM_CURS VARCHAR(80),
    FEC_INIC DATE NOT NULL,
    FEC_FINA DATE NOT NULL,
    COD_MODI CHAR(2),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR, RMT_PARA, RMT_PLCU)
);
CREATE INDEX ix_fd_plcur_fec ON fd_plcur (COD_EMPR, FEC_INIC, FEC_FINA);
CREATE INDEX ix_fd_plcur_modi ON fd_plcur (COD_EMPR, COD_MODI, FEC_INIC);

-- Attendee lines of a course; TIP_ASIS 'E' employee, 'I' instructor, 'X' external guest.
CREATE TABLE fd_dplin (
    COD_EMPR SMALLINT NOT NULL,
    RMT_PARA INTEGER NOT NULL,
    RMT_PLCU INTEGER NOT NULL,
    RMT_DPLI INTEGER NOT NULL,
    TIP_ASIS CHAR(1) NOT NULL,
    IDE_NTIF NUMERIC(15,0),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR, RMT_PARA, RMT_PLCU, RMT_DPLI)
);

-- ---------------------------------------------------------------------------------------------
-- Indexes of the survey's figure statements
-- ---------------------------------------------------------------------------------------------
-- Every figure joins payroll lines to the contracts of some areas (and contract type) and sums
-- a period of them. The planners answer each one from the contracts of those areas first, then
-- the lines of each contract inside the period, and read every column they need from the
-- index itself: the work is the company's own lines of those contracts in the window, not the
-- whole period of every area. The contracts' index carries the head counts' conditions too.
-- Run ANALYZE after loading (db/README.md): the planners choose these paths on statistics.
CREATE INDEX ix_nm_contr_area ON nm_contr
    (cod_empr, COD_CARE, tip_cont, fec_deja, fec_ingr, cod_empl, nro_cont, pen_tipo);
CREATE INDEX ix_nm_acumu_contr ON nm_acumu
    (cod_empr, cod_empl, nro_cont, fec_acum, cod_conc, val_acum, can_acum, num_dias);
CREATE INDEX ix_nm_autol_contr ON nm_autol
    (cod_empr, cod_empl, nro_cont, fec_proc, tip_plan, dia_arps, csa_patr, cop_patr, car_patr);
CREATE INDEX ix_nm_propa_contr ON nm_propa
    (COD_EMPR, COD_EMPL, NRO_CONT, FEC_LIQU, IND_PROV, VAL_LIQU);
-- The comparison's head counts take the contracts of a year by leaving date, then each
-- employee's education level, title and sex.
CREATE INDEX ix_nm_contr_window ON nm_contr (cod_empr, fec_deja, fec_ingr, tip_cont, cod_empl);
CREATE INDEX ix_bi_emple_figures ON bi_emple
    (cod_empr, cod_empl, for_acad, sex_empl, nac_iona, tit_obte);
-- A month's statements find few lines among the many contracts of their areas (history
-- included): reading the company's lines of the month first and hashing the contracts is
-- cheaper. Only a planner that knows how many lines a window holds may choose this path, so the
-- indexes are partial: PostgreSQL proves a statement's window lies inside the index condition
-- and weighs the month against the year from its date histogram; SQLite, which would take a
-- month's window for a year's and pick these indexes for the annual statements too, uses a
-- partial index only when the statement repeats its condition, and keeps its plans.
CREATE INDEX ix_nm_acumu_window ON nm_acumu
    (cod_empr, fec_acum, cod_empl, nro_cont, cod_conc, val_acum, can_acum, num_dias)
    WHERE fec_acum > '1900-01-01';
CREATE INDEX ix_nm_autol_window ON nm_autol
    (cod_empr, fec_proc, tip_plan, cod_empl, nro_cont, dia_arps, csa_patr, cop_patr, car_patr)
    WHERE fec_proc > '1900-01-01';

-- ---------------------------------------------------------------------------------------------
-- Suite tables of the general library: programs, logs, flags, counters
-- ---------------------------------------------------------------------------------------------

-- Program master; RUT_PROG is the path of the program that maintains a catalogue.
CREATE TABLE gn_progr (
    COD_PROG CHAR(8) NOT NULL,
    NOM_PROG VARCHAR(60),
    RUT_PROG VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_PROG)
);

-- Log header of a process session.
CREATE TABLE gn_logpr (
    COD_EMPR SMALLINT NOT NULL,
    RMT_LOGP INTEGER NOT NULL,
    COD_USUA CHAR(8) NOT NULL,
    COD_PROG CHAR(8) NOT NULL,
    FEC_PROC TIMESTAMP,
    HOR_INIC TIMESTAMP,
    HOR_FINA TIMESTAMP,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG)
);

-- Error log rows. RMT_ERRO is numbered by the database on every backend but Oracle; its
-- generation is backend-specific and left to the backend's loader, so it is no key column here
-- and may be NULL on a backend that does not generate it.
CREATE TABLE gn_dloge (
    ACT_USUA VARCHAR(8) NOT NULL,
    ACT_HORA TIMESTAMP NOT NULL,
    ACT_ESTA CHAR(1) NOT NULL,
    COD_EMPR SMALLINT NOT NULL,
    RMT_LOGP INTEGER NOT NULL,
    COD_USUA CHAR(8) NOT NULL,
    COD_PROG CHAR(8) NOT NULL,
    FEC_PROC TIMESTAMP NOT NULL,
    RMT_ERRO INTEGER,
    RMT_THRD INTEGER NOT NULL,
    TXT_ERRO TEXT
);
CREATE INDEX ix_gn_dloge_sesion ON gn_dloge (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD);

-- Process register.
CREATE TABLE gn_rgpro (
    COD_EMPR SMALLINT NOT NULL,
    RMT_IPRO INTEGER NOT NULL,
    COD_USUA CHAR(8) NOT NULL,
    COD_PROG CHAR(8) NOT NULL,
    FEC_PROC TIMESTAMP,
    EST_PROC CHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG)
);

-- Process flags, numbered per company.
CREATE TABLE gn_dlogf (
    ACT_USUA VARCHAR(8) NOT NULL,
    ACT_HORA TIMESTAMP NOT NULL,
    ACT_ESTA CHAR(1) NOT NULL,
    COD_EMPR SMALLINT NOT NULL,
    RMT_LOGP INTEGER NOT NULL,
    COD_USUA CHAR(8) NOT NULL,
    COD_PROG CHAR(8) NOT NULL,
    FEC_PROC TIMESTAMP,
    RMT_FLAG INTEGER NOT NULL,
    TXT_FLAG VARCHAR(255),
    PRIMARY KEY (COD_EMPR, RMT_FLAG)
);

-- Record counters per company and table; the insert names no columns, so the column order
-- COD_EMPR, NOM_TABL, RMT_MAXI is part of the contract.
CREATE TABLE gn_cormt (
    COD_EMPR INTEGER NOT NULL,
    NOM_TABL VARCHAR(30) NOT NULL,
    RMT_MAXI INTEGER,
    PRIMARY KEY (COD_EMPR, NOM_TABL)
);
