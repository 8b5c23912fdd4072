/*
  Parvenox database schema: tables, keys, defaults, CHECK constraints, indexes and the generator.

  Firebird 3, SQL dialect 3, database default character set WIN1251. The database itself is
  created by the program (parvenox-admin create-database); this script only fills it.

  Conventions kept by every table:
  - DEL CHAR(1): '+' marks a row as deleted (kept for history and references), '-' a live row;
    lists select DEL<>'+', so the column defaults to '-' and is never NULL outside the register
    tables (whose insert triggers turn a NULL into '-').
  - One-character flags hold '+' and '-'.
  - LTYPE is the financing source: 1 federal, 2 regional, 7 BSK.
  - No foreign keys are declared: rows of references stay when they are marked deleted, users
    can be removed while their requests remain, and the register import empties its tables in
    an order that a declared key would refuse.
  - Every CHECK constraint has a row in DB_CHECKS (03_data.sql) with the message the user sees.
*/

/* Ids of JOURNAL rows and of departments (SP_PODR). */
CREATE GENERATOR G_AUTOINC;

/* ===================================================================== Requests */

/* One demand request (header). New ids are max(ID)+1. */
CREATE TABLE REQUEST (
  ID          INTEGER      NOT NULL,
  NAME        VARCHAR(200) NOT NULL,
  DATE_REQ    DATE         NOT NULL,
  DATE_VER    DATE         NOT NULL,
  LTYPE       INTEGER      NOT NULL,
  USERID      VARCHAR(50)  NOT NULL,
  COMMON      CHAR(1)      NOT NULL,
  LPU         VARCHAR(15)  NOT NULL,
  TS_SEND     TIMESTAMP,
  ACCEPTDATE  TIMESTAMP,
  REJECTDATE  TIMESTAMP,
  DEPCHANGED  TIMESTAMP,
  CHANGEDATE  TIMESTAMP,
  CONSTRAINT PK_REQUEST PRIMARY KEY (ID),
  CONSTRAINT CHK_REQUEST_COMMON CHECK (COMMON IN ('+', '-')),
  CONSTRAINT CHK_REQUEST_LTYPE CHECK (LTYPE IN (1, 2, 7))
);

/* Medicine lines of a request. KO is the quantity in packs, NULL for a line without one. */
CREATE TABLE REQUEST_LS (
  REQUESTID   INTEGER      NOT NULL,
  REQID       INTEGER      NOT NULL,
  KO          NUMERIC(18,2),
  REASON      INTEGER,
  CHANGEDATE  TIMESTAMP,
  CONSTRAINT PK_REQUEST_LS PRIMARY KEY (REQUESTID, REQID)
);

/* The medicines the Department allows in a period version of a source, with prices.
   A version is deleted and refilled as a whole by the reference update. */
CREATE TABLE REQLIST (
  DATE_REQ    DATE         NOT NULL,
  DATE_VER    DATE         NOT NULL,
  LTYPE       INTEGER      NOT NULL,
  REQID       INTEGER      NOT NULL,
  CENA        NUMERIC(18,2),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CHANGEDATE  TIMESTAMP,
  CONSTRAINT PK_REQLIST PRIMARY KEY (LTYPE, DATE_REQ, DATE_VER, REQID),
  CONSTRAINT CHK_REQLIST_LTYPE CHECK (LTYPE IN (1, 2, 7))
);

/* Records attached to a request version: attachment archives (FTYPE 0), rejection texts
   (REJECT '+') and visas (FTYPE above 1). TEXT holds raw bytes: a zip archive, or a text in
   WIN1251. CHANGEDATE of a rejection is written by the program (the rejection time). */
CREATE TABLE REQFILES (
  ID          INTEGER      NOT NULL,
  DATE_REQ    DATE,
  DATE_VER    DATE,
  LTYPE       INTEGER      NOT NULL,
  LPU_ID      VARCHAR(15)  NOT NULL,
  FTYPE       INTEGER,
  REJECT      CHAR(1)      DEFAULT '-' NOT NULL,
  TEXT        BLOB SUB_TYPE BINARY,
  COMMENT     VARCHAR(500),
  CHANGEDATE  TIMESTAMP,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_REQFILES PRIMARY KEY (ID),
  CONSTRAINT CHK_REQFILES_REJECT CHECK (REJECT IN ('+', '-'))
);

/* The approved request lines as the monitoring program keeps them. DATE_ADD and CHANGEDATE
   are stored as the service sends them. */
CREATE TABLE REQ (
  DATE_REQ    DATE,
  DATE_VER    DATE,
  LTYPE       INTEGER,
  LPU_ID      VARCHAR(15),
  REQID       INTEGER,
  DATE_ADD    VARCHAR(30),
  KO          NUMERIC(18,2),
  CHANGEDATE  VARCHAR(30)
);

/* ===================================================== References refreshed from the service */

CREATE TABLE SP_REQ (
  ID          INTEGER      NOT NULL,
  NAME        VARCHAR(255) NOT NULL,
  C_MNN       VARCHAR(20),
  GROUPID     INTEGER,
  USE_FACT    CHAR(1),
  TOV         VARCHAR(50),
  C_LF        VARCHAR(20),
  DOZ_LS      VARCHAR(100),
  NAME_L      VARCHAR(255),
  EXPENSIVE   CHAR(1),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_SP_REQ PRIMARY KEY (ID)
);

CREATE TABLE SP_MNN (
  C_MNN       VARCHAR(20)  NOT NULL,
  NAME_MNN    VARCHAR(255),
  NAME_MNN_L  VARCHAR(255),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_SP_MNN PRIMARY KEY (C_MNN)
);

CREATE TABLE SP_REQGROUP (
  ID          INTEGER      NOT NULL,
  NAME        VARCHAR(255) NOT NULL,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_SP_REQGROUP PRIMARY KEY (ID)
);

/* Justifications of request lines, also the reasons a treatment scheme is closed. */
CREATE TABLE SP_REQREASON (
  ID          INTEGER      NOT NULL,
  NAME        VARCHAR(255),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_SP_REQREASON PRIMARY KEY (ID)
);

/* Kinds of REQFILES records; ids above 1 are the visas of the Department's specialists. */
CREATE TABLE SP_REQFILES (
  ID          INTEGER      NOT NULL,
  NAME        VARCHAR(255),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_SP_REQFILES PRIMARY KEY (ID)
);

/* Institutions; ID is the institution code used by LPU and LPU_ID columns. */
CREATE TABLE SP_REQLPU (
  ID          VARCHAR(15)  NOT NULL,
  C_OGRN      VARCHAR(15),
  NAME        VARCHAR(50),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_SP_REQLPU PRIMARY KEY (ID)
);

/* ============================================================================ Other references */

/* Medical organisations of the monitoring program. */
CREATE TABLE S_LPU (
  C_OGRN      VARCHAR(15)  NOT NULL,
  M_NAMES     VARCHAR(250),
  MCOD        VARCHAR(10),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_LPU PRIMARY KEY (C_OGRN)
);

/* Benefit categories: financing source, the Pension Fund codes mapped to the category and the
   federal benefit id. */
CREATE TABLE S_KATL (
  C_KATL      VARCHAR(3)   NOT NULL,
  NAME_KATL   VARCHAR(80)  NOT NULL,
  LTYPE       INTEGER      NOT NULL,
  CODES       VARCHAR(202),
  FRLLO_ID    VARCHAR(20),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CHANGEDATE  TIMESTAMP,
  CONSTRAINT PK_S_KATL PRIMARY KEY (C_KATL)
);

/* Diagnoses allowed per federal benefit; a rule is in force from ADD_DATE until END_DATE. */
CREATE TABLE SP_CAT_DS (
  ID_LGOTA    VARCHAR(20)  NOT NULL,
  ICD10       VARCHAR(10)  NOT NULL,
  ADD_DATE    DATE         NOT NULL,
  END_DATE    DATE,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_SP_CAT_DS PRIMARY KEY (ID_LGOTA, ICD10, ADD_DATE)
);

/* ICD-10 diagnoses. */
CREATE TABLE S_MKB (
  COD_DS      VARCHAR(7)   NOT NULL,
  NAME_DS     VARCHAR(255) NOT NULL,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_MKB PRIMARY KEY (COD_DS)
);

/* Diagnosis groups: CODES is a comma list of ICD prefixes or ranges written "low-high". */
CREATE TABLE S_MKBGR (
  ID          INTEGER      NOT NULL,
  NAME        VARCHAR(255) NOT NULL,
  CODES       VARCHAR(255) NOT NULL,
  V           VARCHAR(255) NOT NULL,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CHANGEDATE  TIMESTAMP,
  CONSTRAINT PK_S_MKBGR PRIMARY KEY (ID)
);

/* Goods items of the monitoring program with their international name. */
CREATE TABLE SP_TOV (
  NOMK_LS     VARCHAR(20)  NOT NULL,
  C_MNN       VARCHAR(20),
  CONSTRAINT PK_SP_TOV PRIMARY KEY (NOMK_LS)
);

/* Doctors of an institution in the monitoring program, with post and period of work. */
CREATE TABLE S_V (
  C_OGRN      VARCHAR(15)  NOT NULL,
  PCOD        VARCHAR(10)  NOT NULL,
  FAM_V       VARCHAR(50),
  IM_V        VARCHAR(50),
  OT_V        VARCHAR(50),
  D_JOB       VARCHAR(100),
  DATE_B      DATE,
  DATE_E      DATE,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_V PRIMARY KEY (C_OGRN, PCOD)
);

/* ============================================================================= Service tables */

/* Named settings shared with the monitoring program. */
CREATE TABLE SPARAMS (
  FIDENT      VARCHAR(80)  NOT NULL,
  FVALUE      VARCHAR(250),
  CONSTRAINT PK_SPARAMS PRIMARY KEY (FIDENT)
);

/* One row: the schema version, read as text and as an integer. */
CREATE TABLE DB_INFO (
  DB_VERSION  VARCHAR(20)  NOT NULL
);

/* Audit journal; OBJID holds the id of the object row as text (at most 50 characters). */
CREATE TABLE JOURNAL (
  ID          INTEGER      NOT NULL,
  USERID      VARCHAR(50)  NOT NULL,
  TS          TIMESTAMP    DEFAULT CURRENT_TIMESTAMP NOT NULL,
  OPER        CHAR(1)      NOT NULL,
  OBJ         VARCHAR(50)  NOT NULL,
  OBJID       VARCHAR(50)  NOT NULL,
  DESCR       VARCHAR(500),
  CONSTRAINT PK_JOURNAL PRIMARY KEY (ID)
);

/* Users: role FROLE on requests, WREG the register rights ('-', '+', '+;+' padded with blanks). */
CREATE TABLE SP_USER (
  NAME        VARCHAR(50)  NOT NULL,
  PASSW       VARCHAR(50)  NOT NULL,
  PODRID      INTEGER,
  FROLE       CHAR(1),
  WREG        CHAR(5),
  CONSTRAINT PK_SP_USER PRIMARY KEY (NAME),
  CONSTRAINT CHK_SP_USER_FROLE CHECK (FROLE IN ('a', 'b', 'v', '-')),
  CONSTRAINT CHK_SP_USER_WREG CHECK (TRIM(WREG) IN ('-', '+', '+;+'))
);

/* Departments of an institution; ids come from G_AUTOINC. */
CREATE TABLE SP_PODR (
  ID          INTEGER      NOT NULL,
  NAME        VARCHAR(250) NOT NULL,
  LPU         VARCHAR(15)  NOT NULL,
  CONSTRAINT PK_SP_PODR PRIMARY KEY (ID)
);

/* Captions of tables. PARENT names the table whose columns a view-like entry (V_ALC) also
   offers; the chain of parents is followed upward. */
CREATE TABLE DB_TABLES (
  NAME        VARCHAR(31)  NOT NULL,
  RUSNAME     VARCHAR(100) NOT NULL,
  PARENT      VARCHAR(31),
  CONSTRAINT PK_DB_TABLES PRIMARY KEY (NAME)
);

/* Captions of columns: RUSNAME is the caption, FLDALIAS the column name as the queries name
   it, ISCOL '+' when grids may show the column, ISMEMO '+' for text blobs. */
CREATE TABLE DB_FIELDS (
  TBLNAME     VARCHAR(31)  NOT NULL,
  FLDNAME     VARCHAR(31)  NOT NULL,
  RUSNAME     VARCHAR(100) NOT NULL,
  FLDALIAS    VARCHAR(31)  NOT NULL,
  ISCOL       CHAR(1)      DEFAULT '+' NOT NULL,
  ISMEMO      CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_DB_FIELDS PRIMARY KEY (TBLNAME, FLDNAME)
);

/* Messages for the CHECK constraints, shown instead of the server's text. */
CREATE TABLE DB_CHECKS (
  NAME        VARCHAR(31)  NOT NULL,
  DESCR       VARCHAR(250) NOT NULL,
  CONSTRAINT PK_DB_CHECKS PRIMARY KEY (NAME)
);

/* Saved report definitions. */
CREATE TABLE REPORTS (
  ID          INTEGER      NOT NULL,
  NAME        VARCHAR(50)  NOT NULL,
  MAINTABLE   VARCHAR(50),
  DOTFILE     BLOB SUB_TYPE BINARY,
  SQLTEXT     BLOB SUB_TYPE TEXT,
  RUSTEXT     BLOB SUB_TYPE TEXT,
  LATTEXT     BLOB SUB_TYPE TEXT,
  RUSFLD      BLOB SUB_TYPE TEXT,
  LATTABLES   BLOB SUB_TYPE TEXT,
  STAT        BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_REPORTS PRIMARY KEY (ID)
);

/* ====================================================================== Register of beneficiaries

  Keys are max+1 at insert time. DEL defaults to '-'. STATUS (and STATUS_TEXT of WREG_LS) is
  the upload state: 0 to send, 1 refused by the service, 2 accepted; the triggers of
  02_triggers.sql set it to 0 on insert and on every change of the row's data, and keep TS. */

/* One beneficiary of one institution. */
CREATE TABLE WREG_PEOPLE (
  IDP         INTEGER      NOT NULL,
  FAM         VARCHAR(100),
  IM          VARCHAR(100),
  OT          VARCHAR(100),
  W           VARCHAR(1),
  DR          DATE,
  ADRESS      VARCHAR(200),
  SS          VARCHAR(14),
  NPOL        VARCHAR(16),
  CODEDOC     VARCHAR(8),
  SDOC        VARCHAR(10),
  NDOC        VARCHAR(16),
  DATEDOC     DATE,
  LPU_ID      VARCHAR(15),
  LTYPE       SMALLINT,
  COMMENT     VARCHAR(50),
  SVO         INTEGER      DEFAULT 0,
  USERID      VARCHAR(50),
  TS          TIMESTAMP    DEFAULT CURRENT_TIMESTAMP,
  DEL         CHAR(1)      DEFAULT '-',
  STATUS      INTEGER      DEFAULT 0,
  CONSTRAINT PK_WREG_PEOPLE PRIMARY KEY (IDP),
  CONSTRAINT CHK_WREG_PEOPLE_SVO CHECK (SVO IN (0, 1, 2))
);

/* One benefit category held by a person over a period. */
CREATE TABLE WREG_PEOPLECATL (
  IDPC        INTEGER      NOT NULL,
  IDP         INTEGER      NOT NULL,
  C_CATL      VARCHAR(4),
  DSKOD       VARCHAR(10),
  DATE_BN     DATE,
  DATE_EN     DATE,
  LTYPE       SMALLINT,
  USERID      VARCHAR(50),
  TS          TIMESTAMP    DEFAULT CURRENT_TIMESTAMP,
  DEL         CHAR(1)      DEFAULT '-',
  STATUS      INTEGER      DEFAULT 0,
  CONSTRAINT PK_WREG_PEOPLECATL PRIMARY KEY (IDPC),
  CONSTRAINT CHK_WREG_PEOPLECATL_LTYPE CHECK (LTYPE IN (1, 2, 7))
);

/* One presence of a person in one disease register over a period. */
CREATE TABLE WREG_PEOPLEREG (
  IDPREG            INTEGER      NOT NULL,
  IDP               INTEGER      NOT NULL,
  IDREG             INTEGER      NOT NULL,
  LTYPE             INTEGER      NOT NULL,
  DATE_B            DATE,
  DATE_E            DATE,
  MKB               VARCHAR(100),
  DSYEAR            DATE,
  SPRAV_VK          CHAR(100),
  DATE_EDIT         DATE,
  PLACEOFRESIDENCE  CHAR(3)      DEFAULT '-',
  FAMDOCTOR         CHAR(100),
  IMDOCTOR          CHAR(100),
  OTDOCTOR          CHAR(100),
  DATADOCTOR        DATE,
  HOSPITAL          VARCHAR(150),
  HBALC             CHAR(15),
  GLUKOZAKROV       CHAR(15),
  IMT               CHAR(15),
  ENMG              CHAR(15),
  DATAENMG          DATE,
  FULLYEAR          INTEGER,
  FIELDYEAR         INTEGER,
  FIELDKVARTAL      INTEGER,
  USERID            VARCHAR(50),
  TS                TIMESTAMP    DEFAULT CURRENT_TIMESTAMP,
  DEL               CHAR(1)      DEFAULT '-',
  STATUS            INTEGER      DEFAULT 0,
  CONSTRAINT PK_WREG_PEOPLEREG PRIMARY KEY (IDPREG),
  CONSTRAINT CHK_WREG_PEOPLEREG_LTYPE CHECK (LTYPE IN (1, 2, 7)),
  CONSTRAINT CHK_WREG_PEOPLEREG_PLACE CHECK (PLACEOFRESIDENCE IN ('+', '-'))
);

/* One treatment scheme: one medicine prescribed to a person under one register presence.
   TEXT holds the scheme's attached files as one zip archive (raw bytes). */
CREATE TABLE WREG_LS (
  IDL           INTEGER      NOT NULL,
  IDP           INTEGER      NOT NULL,
  IDLS          INTEGER      NOT NULL,
  IDREG         INTEGER      NOT NULL,
  IDPREG        INTEGER,
  LTYPE         INTEGER      NOT NULL,
  DATEADDEDIT   DATE,
  DATE_E        DATE,
  TOPICAL       CHAR(3)      DEFAULT '+' NOT NULL,
  KOLDAY        NUMERIC(9,2),
  KOLMONTH      NUMERIC(9,2),
  KOLHALFYEAR   NUMERIC(9,2),
  KOLLSNEW      NUMERIC(9,2),
  KOLLAST       NUMERIC(9,2),
  REASONCLOSE   INTEGER,
  REASONCREATE  INTEGER,
  EDIZM         VARCHAR(5),
  YEARNEW       INTEGER,
  TEXT          BLOB SUB_TYPE BINARY,
  USERID        VARCHAR(50),
  TS            TIMESTAMP    DEFAULT CURRENT_TIMESTAMP,
  DEL           CHAR(1)      DEFAULT '-',
  STATUS        INTEGER      DEFAULT 0,
  STATUS_TEXT   INTEGER      DEFAULT 0,
  CONSTRAINT PK_WREG_LS PRIMARY KEY (IDL),
  CONSTRAINT CHK_WREG_LS_TOPICAL CHECK (TOPICAL IN ('+', '-')),
  CONSTRAINT CHK_WREG_LS_LTYPE CHECK (LTYPE IN (1, 2, 7))
);

/* The disease registers; the rows come with the database. */
CREATE TABLE WREG_SP_REG (
  IDREG       INTEGER      NOT NULL,
  NAMEREG     VARCHAR(255),
  CONSTRAINT PK_WREG_SP_REG PRIMARY KEY (IDREG)
);

/* Allowed diagnoses per register and source: MKBDIAPOZON is a boolean SQL expression over
   S_MKB.COD_DS that the diagnosis list appends with " and ". */
CREATE TABLE WREG_MKBR (
  IDREG        INTEGER      NOT NULL,
  LTYPE        INTEGER      NOT NULL,
  MKBDIAPOZON  VARCHAR(254) NOT NULL,
  CONSTRAINT PK_WREG_MKBR PRIMARY KEY (IDREG, LTYPE)
);

/* ==================================================== Tables of the monitoring program (read) */

/* Persons of prescriptions; SS '000-000-000 00' means no insurance number. */
CREATE TABLE PEOPLE (
  ID          INTEGER      NOT NULL,
  C_OGRN      VARCHAR(15)  NOT NULL,
  NODEID      INTEGER      NOT NULL,
  FAM         VARCHAR(100),
  IM          VARCHAR(100),
  OT          VARCHAR(100),
  DR          DATE,
  W           VARCHAR(1),
  ADRES       VARCHAR(200),
  SS          VARCHAR(14),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_PEOPLE PRIMARY KEY (ID, C_OGRN, NODEID)
);

/* Prescriptions. KV_ALL packs prescribed, KV_UP packs dispensed; ANNUL '+' annulled. */
CREATE TABLE RECEPT (
  ID          INTEGER      NOT NULL,
  PEOPLEID    INTEGER,
  PEOPLEOGRN  VARCHAR(15),
  PEOPLENODE  INTEGER,
  REQID       INTEGER,
  C_LS        VARCHAR(20),
  NOMK_LS     VARCHAR(20),
  C_OGRN      VARCHAR(15),
  PCOD        VARCHAR(10),
  C_KATL      VARCHAR(4),
  DS          VARCHAR(10),
  LTYPE       INTEGER,
  DATE_VR     DATE,
  SN_R        VARCHAR(30),
  KV_ALL      NUMERIC(15,3),
  KV_UP       NUMERIC(15,3),
  ANNUL       CHAR(1)      DEFAULT '-' NOT NULL,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_RECEPT PRIMARY KEY (ID)
);

/* Dispensing records, matched to prescriptions by institution, series-number and date. */
CREATE TABLE LEKAR (
  SN_LR       VARCHAR(30),
  OGRN_LPU    VARCHAR(15),
  DATE_VR     DATE,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL
);

/* Federal register of beneficiaries as loaded from the Pension Fund: DATE_REG is the load
   date, DATE_RE set means the person is excluded. */
CREATE TABLE REGISTR (
  SS          VARCHAR(14),
  FAM         VARCHAR(100),
  IM          VARCHAR(100),
  OT          VARCHAR(100),
  DR          DATE,
  W           VARCHAR(1),
  ADRES       VARCHAR(200),
  SN_POL      VARCHAR(20),
  C_KAT1      VARCHAR(10),
  DB_EDV      DATE,
  DATE_REG    DATE,
  DATE_RE     DATE
);

/* ======================================= Retail declaration data (file import, standard reports) */

/* Declarants. */
CREATE TABLE S_SENDER (
  INN         VARCHAR(12)  NOT NULL,
  KPP         VARCHAR(9),
  NAME        VARCHAR(250),
  OGRN        VARCHAR(15),
  ADRESS      VARCHAR(250),
  REGIONID    VARCHAR(10),
  LICNUM      VARCHAR(50),
  LICDATE_B   DATE,
  LICDATE_E   DATE,
  LICORGAN    VARCHAR(250),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_SENDER PRIMARY KEY (INN)
);

/* Suppliers with their licence period. */
CREATE TABLE S_PROVIDER (
  PVINN       VARCHAR(12)  NOT NULL,
  PVKPP       VARCHAR(9),
  NAME        VARCHAR(250),
  PVLIC       VARCHAR(50),
  PVDATE_B    DATE,
  PVDATE_E    DATE,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_PROVIDER PRIMARY KEY (PVINN)
);

/* Product types. */
CREATE TABLE S_TYPE (
  TYPEID      VARCHAR(10)  NOT NULL,
  NAME        VARCHAR(250),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_TYPE PRIMARY KEY (TYPEID)
);

/* Declared product batches of a month. OST '+' marks a carried-over stock row. */
CREATE TABLE ALC (
  ID          INTEGER      NOT NULL,
  YEA         INTEGER,
  MON         INTEGER,
  SENDERINN   VARCHAR(12),
  PVINN       VARCHAR(12),
  TYPEID      VARCHAR(10),
  EGAIS       VARCHAR(20),
  TTN         VARCHAR(50),
  TTNDATE     DATE,
  PRICE       NUMERIC(15,2),
  OSTBEG      NUMERIC(15,5),
  PURCHASE    NUMERIC(15,5),
  VOZVRAT     NUMERIC(15,5),
  SALE        NUMERIC(15,5),
  OSTEND      NUMERIC(15,5),
  OST         CHAR(1)      DEFAULT '-' NOT NULL,
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_ALC PRIMARY KEY (ID)
);

/* Doctors of the declaration data. */
CREATE TABLE S_DOCTOR (
  PCOD        VARCHAR(10)  NOT NULL,
  FAM         VARCHAR(50),
  IM          VARCHAR(50),
  OT          VARCHAR(50),
  D_JOB       VARCHAR(100),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_DOCTOR PRIMARY KEY (PCOD)
);

/* The further references of the reference export. */
CREATE TABLE S_SUBJECT (
  SUBJECTID   VARCHAR(10)  NOT NULL,
  NAME        VARCHAR(250),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_SUBJECT PRIMARY KEY (SUBJECTID)
);

CREATE TABLE S_REGION (
  REGIONID    VARCHAR(10)  NOT NULL,
  NAME        VARCHAR(250),
  SUBJECTID   VARCHAR(10),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_REGION PRIMARY KEY (REGIONID)
);

CREATE TABLE S_COUNTRY (
  COUNTRYID   VARCHAR(10)  NOT NULL,
  NAME        VARCHAR(250),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_COUNTRY PRIMARY KEY (COUNTRYID)
);

CREATE TABLE S_PRODUCER (
  PRINN       VARCHAR(12)  NOT NULL,
  NAME        VARCHAR(250),
  COUNTRYID   VARCHAR(10),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_PRODUCER PRIMARY KEY (PRINN)
);

CREATE TABLE S_GROUPS (
  GROUPID     VARCHAR(10)  NOT NULL,
  NAME        VARCHAR(250),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_GROUPS PRIMARY KEY (GROUPID)
);

CREATE TABLE S_ALC (
  EGAIS       VARCHAR(20)  NOT NULL,
  NAME        VARCHAR(250),
  TYPEID      VARCHAR(10),
  GROUPID     VARCHAR(10),
  PRINN       VARCHAR(12),
  VOLUME      NUMERIC(10,4),
  ALCVOL      NUMERIC(6,2),
  DEL         CHAR(1)      DEFAULT '-' NOT NULL,
  CONSTRAINT PK_S_ALC PRIMARY KEY (EGAIS)
);

/* ==================================================================================== Indexes */

/* The request list filters by institution and source and orders by period and version. */
CREATE INDEX IDX_REQUEST_VERSION ON REQUEST (LPU, LTYPE, DATE_REQ, DATE_VER);
CREATE INDEX IDX_REQUEST_USERID ON REQUEST (USERID);
CREATE INDEX IDX_REQUEST_LS_REQID ON REQUEST_LS (REQID);
CREATE INDEX IDX_REQLIST_REQID ON REQLIST (REQID);
CREATE INDEX IDX_REQFILES_VERSION ON REQFILES (LPU_ID, LTYPE, DATE_REQ, DATE_VER);
CREATE INDEX IDX_REQ_VERSION ON REQ (LPU_ID, LTYPE, DATE_REQ, DATE_VER);
CREATE INDEX IDX_JOURNAL_OBJ ON JOURNAL (OBJ, OBJID);
CREATE INDEX IDX_SP_REQ_C_MNN ON SP_REQ (C_MNN);
CREATE INDEX IDX_SP_REQLPU_C_OGRN ON SP_REQLPU (C_OGRN);
CREATE INDEX IDX_SP_USER_PODRID ON SP_USER (PODRID);

CREATE INDEX IDX_WREG_PEOPLE_LPU_ID ON WREG_PEOPLE (LPU_ID, LTYPE);
CREATE INDEX IDX_WREG_PEOPLE_UPPER_FAM ON WREG_PEOPLE COMPUTED BY (UPPER(FAM));
/* A person looked up by names and birth date: a surname alone is shared by a good part of a
   large register, with the birth date the server narrows the probe to a few rows. */
CREATE INDEX IDX_WREG_PEOPLE_DR ON WREG_PEOPLE (DR);
CREATE INDEX IDX_WREG_PEOPLE_SS ON WREG_PEOPLE (SS);
CREATE INDEX IDX_WREG_PEOPLE_NPOL ON WREG_PEOPLE (NPOL);
CREATE INDEX IDX_WREG_PEOPLECATL_IDP ON WREG_PEOPLECATL (IDP);
CREATE INDEX IDX_WREG_PEOPLEREG_IDP ON WREG_PEOPLEREG (IDP);
CREATE INDEX IDX_WREG_PEOPLEREG_IDREG ON WREG_PEOPLEREG (IDREG);
CREATE INDEX IDX_WREG_LS_IDP ON WREG_LS (IDP);
CREATE INDEX IDX_WREG_LS_IDLS ON WREG_LS (IDLS);
CREATE INDEX IDX_WREG_LS_IDPREG ON WREG_LS (IDPREG);
CREATE INDEX IDX_WREG_LS_TS ON WREG_LS (TS);

/* Prescriptions are joined to their person and filtered by institution and date. */
CREATE INDEX IDX_RECEPT_PEOPLE ON RECEPT (PEOPLEID, PEOPLEOGRN, PEOPLENODE);
CREATE INDEX IDX_RECEPT_OGRN_DATE ON RECEPT (C_OGRN, DATE_VR);
CREATE INDEX IDX_RECEPT_REQID ON RECEPT (REQID);
CREATE INDEX IDX_LEKAR_RECEPT ON LEKAR (OGRN_LPU, SN_LR, DATE_VR);
CREATE INDEX IDX_REGISTR_DATE_REG ON REGISTR (DATE_REG);
CREATE INDEX IDX_REGISTR_SS ON REGISTR (SS);
CREATE INDEX IDX_ALC_PERIOD ON ALC (YEA, MON, SENDERINN);
