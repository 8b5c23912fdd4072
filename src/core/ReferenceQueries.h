/*
 * Holds, as default member initializers, the name and SQL text of every shared reference list, so
 * a new ReferenceQueries carries them all at once. Most lists leave out rows whose DEL is '+'. The
 * register presences and diagnoses, the request periods, the table and field captions and the
 * report templates read every row. The three diagnosis lists start from one statement; the
 * filtered copies are separate objects, so changing one's text leaves the others as they were.
 */
#pragma once

#include "core/SharedQuery.h"

#include <QVector>

namespace core {

// The reference lists the data module keeps open for every window, with the statements the
// windows rely on (a window that filters a list changes its statement and reopens it).
struct ReferenceQueries {
    SharedQuery requestGroups{QStringLiteral("qSP_REQGROUP"),
                             QStringLiteral("select ID, NAME\nfrom SP_REQGROUP\nwhere DEL<>'+'\norder by NAME")};
    SharedQuery institutions{QStringLiteral("qS_LPU"),
                       QStringLiteral("select C_OGRN, M_NAMES, MCOD from S_LPU where del<>'+'\norder by 2")};
    SharedQuery requestInstitutions{QStringLiteral("qSP_REQLPU"),
                           QStringLiteral("select ID,C_OGRN,NAME from SP_REQLPU where del<>'+'\norder by 2")};
    SharedQuery internationalNames{QStringLiteral("qSP_MNN"), QStringLiteral("select *\nfrom SP_MNN\nwhere DEL<>'+'\norder by NAME_MNN")};
    SharedQuery requestReasons{QStringLiteral("qSP_REQREASON"),
                              QStringLiteral("select ID, NAME\nfrom SP_REQREASON\nwhere DEL<>'+'\norder by ID")};
    SharedQuery fileKinds{QStringLiteral("qSP_REQFILES"),
                             QStringLiteral("select ID, NAME\nfrom SP_REQFILES\nwhere DEL<>'+'\norder by ID")};
    // In filteredMedicines below, the first branch returns the medicine of ID with no DEL filter,
    // and union drops a duplicate when the second branch returns it too. The newest DATE_VER and
    // the newest DATE_REQ are each taken over the source's live list rows on their own, and a list
    // row must carry both to count. order by 2 sorts on the second column of SP_REQ.
    SharedQuery medicines{QStringLiteral("qSP_REQ"), QStringLiteral("select * from SP_REQ where del<>'+'  \norder by NAME ")};
    // The live medicines of the newest list of a source, and one medicine by id (parameters ID, LTYPE).
    SharedQuery filteredMedicines{
        QStringLiteral("qSP_REQFiltered"),
        QStringLiteral("select * from SP_REQ where ID=:ID\n"
                       "union\n"
                       "select SP_REQ.* from SP_REQ\n"
                       "join reqlist on reqlist.reqid=sp_req.id and reqlist.del<>'+' and sp_req.del<>'+' and\n"
                       " reqlist.ltype=:ltype and reqlist.date_ver=(select max(r.date_ver) from reqlist r where "
                       "r.del<>'+' and  r.ltype=:ltype)\n"
                       " and reqlist.date_req=(select max(r.date_req) from reqlist r where r.del<>'+' and  "
                       "r.ltype=:ltype)\n"
                       " order by 2")};
    // NAME joins code and name with a hyphen: a C_KATL of 'X' with NAME_KATL 'Y' reads 'X-Y'.
    // There is no order by, so rows come in the server's order.
    SharedQuery benefitCategories{QStringLiteral("qS_KATL"),
                        QStringLiteral("select s_katl.*, (C_KATL||'-'||NAME_KATL) as NAME from s_katl where del<>'+' ")};
    // mkbSql() gives the same text to all three; DSCODE joins code and name with ' - '.
    SharedQuery diagnoses{QStringLiteral("qS_MKB"), mkbSql()};
    SharedQuery filteredDiagnoses{QStringLiteral("qS_MKBFiltered"), mkbSql()};
    SharedQuery filteredDiagnosesAbove{QStringLiteral("qS_MKBFilteredUp"), mkbSql()};
    SharedQuery diagnosisGroups{QStringLiteral("qS_MKBGR"),
                         QStringLiteral("select S_MKBGR.*, NAME||' - '||CODES as NAMECODES from S_MKBGR where del<>'+'")};
    SharedQuery registerPresences{QStringLiteral("qWREG_SP_REG"), QStringLiteral("select * from WREG_SP_REG\norder by IDREG")};
    SharedQuery registerDiagnoses{QStringLiteral("qWREG_MKBR"), QStringLiteral("select * from WREG_MKBR\norder by IDREG, LTYPE")};
    // The attached files of one treatment scheme (parameter IDL).
    SharedQuery schemeFiles{QStringLiteral("qWREG_LS_FILES"),
                               QStringLiteral("select IDL, TEXT, STATUS_TEXT from WREG_LS where IDL=:IDL")};
    // Periods include deleted list rows, while the versions on the next line do not; both are
    // distinct and newest first.
    SharedQuery requestPeriods{QStringLiteral("qDATE_REQ"), QStringLiteral("select distinct DATE_REQ from REQLIST order by 1 desc")};
    SharedQuery requestVersions{QStringLiteral("qDATE_VER"),
                          QStringLiteral("select distinct DATE_VER\nfrom REQLIST \nwhere del<>'+' \norder by 1 desc")};
    SharedQuery requestFiles{QStringLiteral("qREQFILES"),
                          QStringLiteral("SELECT * FROM REQFILES \nWHERE REJECT <>'+' and DEL<>'+'")};
    // The same files as requestFiles, narrowed to FTYPE above 1.
    SharedQuery visaFiles{QStringLiteral("qREQFILESVISA"),
                              QStringLiteral("SELECT * FROM REQFILES \nWHERE REJECT <>'+' and DEL<>'+' and FTYPE>1")};
    SharedQuery tableCaptionsQuery{QStringLiteral("qDb_Tables"), QStringLiteral("select * from db_tables order by rusname")};
    SharedQuery fieldCaptionsQuery{QStringLiteral("qDb_Fields"), QStringLiteral("select *\nfrom Db_Fields\norder by rusname")};
    SharedQuery reportTemplates{QStringLiteral("qReports"), QStringLiteral("select * from REPORTS\norder by ID")};

    // Static, so the member initializers above may call it although it is declared below them.
    static QString mkbSql()
    {
        return QStringLiteral("select COD_DS,NAME_DS, COD_DS||' - '||NAME_DS as DSCODE from S_MKB where del<>'+'");
    }
};

}  // namespace core
