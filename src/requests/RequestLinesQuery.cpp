/*
 * Assembles the SQL texts of the lines view, with each text joined by newlines so callers can
 * address single lines by index. The comparison statements share three fragments: the joins of a
 * copy's lines with its own version's prices, the match on the given request's period, institution
 * and source, and the conditions of an approved copy. The two dispensing statements share one
 * template and differ only in their source conditions and their people-count expression.
 */
#include "requests/RequestLinesQuery.h"

#include <QStringList>

namespace requests {
namespace {

QString lines(const QStringList& parts)
{
    // The newline separators keep the line numbering that kLineFilterLine and the order-line
    // rewrite depend on.
    return parts.join(u'\n');
}

// The joins of the comparison statements: each approved copy's lines with the prices of its
// own version.
const QStringList kApprovedJoins{
    QStringLiteral("from REQUEST_LS"),
    QStringLiteral("join REQUEST on (REQUEST.ID = REQUEST_LS.REQUESTID)"),
    QStringLiteral("left outer join REQLIST on (REQLIST.REQID = REQUEST_LS.REQID and"),
    QStringLiteral("      REQLIST.DATE_REQ = REQUEST.DATE_REQ and"),
    QStringLiteral("      REQLIST.DATE_VER = REQUEST.DATE_VER and"),
    QStringLiteral("      REQLIST.LTYPE = REQUEST.LTYPE)"),
};

// Each key field is compared with a subselect on the given request, so only :REQUESTID needs a
// value. The trailing "and" expects further conditions after it.
const QStringList kSameRequestKey{
    QStringLiteral("where REQUEST.DATE_REQ = (select DATE_REQ"),
    QStringLiteral("                          from REQUEST"),
    QStringLiteral("                          where ID = :REQUESTID) and"),
    QStringLiteral("      REQUEST.LPU = (select LPU"),
    QStringLiteral("                     from REQUEST"),
    QStringLiteral("                     where ID = :REQUESTID) and"),
    QStringLiteral("      REQUEST.LTYPE = (select LTYPE"),
    QStringLiteral("                       from REQUEST"),
    QStringLiteral("                       where ID = :REQUESTID) and"),
};

// A summary copy (COMMON '+') with a Department approval time and no sending time. This fragment
// has no trailing "and", so it must end the where clause.
const QStringList kApprovedCopy{
    QStringLiteral("      REQUEST.COMMON = '+' and"),
    QStringLiteral("      REQUEST.DEPCHANGED is not null and"),
    QStringLiteral("      REQUEST.TS_SEND is null"),
};

QString releaseSql(const QString& count, const QStringList& sourceLines)
{
    // count is appended to the select list. sourceLines go between the deleted and annulled checks
    // and the date window, and must begin with "and". The exists clause keeps only prescriptions
    // with an undeleted LEKAR row of the same institution, series number and date.
    return lines(QStringList{
                     QStringLiteral("SELECT RECEPT.REQID REQID, sum (KV_UP) SUMSpent, ") + count,
                     QStringLiteral("FROM RECEPT"),
                     QStringLiteral("join SP_REQLPU on SP_REQLPU.C_OGRN=RECEPT.C_OGRN and  SP_REQLPU.ID=:LPU_ID"),
                     QStringLiteral("join People p on (p.ID=RECEPT.PEOPLEID AND p.C_OGRN=RECEPT.PEOPLEOGRN and "
                                    "p.NODEID=RECEPT.PEOPLENODE)"),
                     QStringLiteral("where RECEPT.DEL<>'+' and RECEPT.ANNUL<>'+' "),
                 }
                 + sourceLines
                 + QStringList{
                     QStringLiteral("and RECEPT.DATE_VR>=:FIRSTDATE and RECEPT.DATE_VR<=:LASTDATE"),
                     QStringLiteral("and exists(select LEKAR.SN_LR from LEKAR where (RECEPT.C_OGRN=LEKAR.OGRN_LPU and "
                                    "RECEPT.SN_R=LEKAR.SN_LR"),
                     QStringLiteral("and RECEPT.DATE_VR=LEKAR.DATE_VR and LEKAR.DEL<>'+'))"),
                     QStringLiteral("group by  RECEPT.REQID"),
                 });
}

}  // namespace

QString requestLinesSql()
{
    // Eight lines: the where line at index 6 is replaced by the filter, and the last line is the
    // order clause. SUMADD is KO times CENA and is null without a price. FILES is 1 when an
    // undeleted type-0 REQFILES row of the same period, version, source and institution lists the
    // REQID between semicolons in COMMENT.
    return lines({
        QStringLiteral(
            "select SP_REQGROUP.NAME GROUP_NAME, SP_REQ.NAME, CAST (Request_LS.KO as FLOAT) KO, Request_LS.Reason,  "
            "Request_LS.REQUESTID, Request_LS.REQID, REQLIST.CENA, REQLIST.CHANGEDATE, SP_REQ.GROUPID, SP_REQ.TOV, "
            "SP_REQ.EXPENSIVE, REQUEST_LS.CHANGEDATE CHANGEDATELS, (CASE When REQFILES.id>0 then 1 else 0 end) FILES, "
            "((REQUEST_LS.KO*REQLIST.CENA)) SUMADD "),
        QStringLiteral("from Request_LS"),
        QStringLiteral("join Request on (Request.ID=Request_LS.REQUESTID) "),
        QStringLiteral("join SP_REQ on (SP_REQ.ID=Request_LS.REQID) left join SP_REQGROUP on "
                       "(SP_REQGROUP.ID=SP_REQ.GROUPID)"),
        QStringLiteral("left outer join REQLIST on (REQLIST.REQID=Request_LS.REQID and "
                       "REQLIST.DATE_REQ=Request.DATE_REQ and REQLIST.DATE_VER=Request.DATE_VER and "
                       "REQLIST.LTYPE=Request.LTYPE)"),
        QStringLiteral("left join REQFILES on (REQFILES.COMMENT like '%;'||Request_LS.REQID||';%' and "
                       "REQFILES.DATE_REQ=Request.DATE_REQ and REQFILES.DATE_VER=Request.DATE_VER and "
                       "REQFILES.LTYPE=Request.LTYPE and REQFILES.LPU_ID=Request.LPU and REQFILES.DEL<>'+' and "
                       "REQFILES.FTYPE=0)"),
        QStringLiteral("where Request_LS.REQUESTID=:REQUESTID"),
        QStringLiteral(" order by 1, 2"),
    });
}

QString earlierApprovedSql()
{
    // Per medicine, sums over approved copies whose version date is strictly earlier than the
    // given request's. The given request's own version is therefore never counted.
    return lines(QStringList{QStringLiteral("select sum(REQUEST_LS.KO) SUMKO, REQUEST_LS.REQID, "
                                            "(SUM (REQUEST_LS.KO*CENA)) SUMCENA")}
                 + kApprovedJoins + kSameRequestKey
                 + QStringList{
                     QStringLiteral("      REQUEST.DATE_VER < (select DATE_VER"),
                     QStringLiteral("                          from REQUEST"),
                     QStringLiteral("                          where ID = :REQUESTID) and"),
                 }
                 + kApprovedCopy + QStringList{QStringLiteral("group by REQUEST_LS.REQID")});
}

QString firstVersionSql()
{
    // No grouping: each line of the approved copy of the period's earliest version date gives one
    // row, unless that version is the given request's own.
    return lines(QStringList{QStringLiteral("select REQUEST_LS.KO FIRSTKO, REQUEST_LS.REQID, "
                                            "(REQUEST_LS.KO*CENA) FIRSTCENA")}
                 + kApprovedJoins + kSameRequestKey
                 + QStringList{
                     QStringLiteral("      REQUEST.DATE_VER <> (select DATE_VER"),
                     QStringLiteral("                           from REQUEST"),
                     QStringLiteral("                           where ID = :REQUESTID) and"),
                     QStringLiteral("      REQUEST.DATE_VER = (select MIN(DATE_VER)"),
                     QStringLiteral("                    from REQUEST"),
                     QStringLiteral("                    where DATE_REQ = :DATE_REQ) and"),
                 }
                 + kApprovedCopy);
}

QString federalReleaseSql()
{
    // Federal counts prescriptions with LTYPE other than 2, plus category 757 under LTYPE 2,
    // always excluding category 901. People are counted as distinct surname, name, patronymic and
    // birth-date strings.
    return releaseSql(
        QStringLiteral("cast (count(distinct p.FAM||' '||p.IM||' '||p.OT||'-'||p.DR) as integer) cntPeople  "),
        {QStringLiteral("and (RECEPT.LTYPE<>2 "), QStringLiteral("or RECEPT.C_KATL='757')"),
         QStringLiteral("and RECEPT.C_KATL<>'901' ")});
}

QString regionalReleaseSql()
{
    // Regional counts LTYPE 2 without category 757, the part of LTYPE 2 that the federal statement
    // leaves out.
    return releaseSql(
        QStringLiteral("cast( (count(distinct p.FAM||' '||p.IM||' '||p.OT||'-'||p.DR)) as integer) cntPeople  "),
        {QStringLiteral("and (RECEPT.LTYPE=2 "), QStringLiteral("and RECEPT.C_KATL<>'757'"), QStringLiteral(")")});
}

QString lastApprovedSendingSql()
{
    // Null when the institution and source have no request that was both sent and approved.
    return QStringLiteral("select max(ts_send) ts_send from request where lpu=:lpu and ltype=:ltype and ts_send is not "
                          "null and depchanged is not null");
}

QString allowedNamesSql()
{
    // Distinct, because several medicines of one list can share an international name.
    return QStringLiteral("select distinct SP_MNN.C_MNN, SP_MNN.name_mnn from reqlist join SP_REQ on "
                          "reqlist.reqid=SP_REQ.ID join SP_MNN on SP_MNN.C_MNN=SP_REQ.C_MNN where "
                          "reqlist.date_req=:date_req and reqlist.date_ver=:date_ver and reqlist.ltype=:ltype order by "
                          "NAME_MNN");
}

// The line is found by medicine and request, and only REASON is set.
QString updateLineSql()
{
    // The quantity is left alone: written back from the grid it could undo a fill made meanwhile
    // at another workstation.
    return lines({QStringLiteral("update Request_LS"), QStringLiteral("set"), QStringLiteral("  REASON = :REASON"), QStringLiteral("where"), QStringLiteral("  REQID = :OLD_REQID and"),
                  QStringLiteral("  REQUESTID = :OLD_REQUESTID")});
}

}  // namespace requests
