#include "core/db/Schema.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>

#include "core/db/Database.h"
#include "core/db/Money.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {

// Version 1: every table of the business database, its unique keys and the
// indexes behind the windows' filters.
const char* const kVersion1[] = {
    R"(CREATE TABLE "维修业务" (
        "流水号" INTEGER PRIMARY KEY AUTOINCREMENT,
        "业务编号" INTEGER NOT NULL UNIQUE,
        "接修类型" TEXT, "接修日期" TEXT, "预约时间" TEXT,
        "客户名称" TEXT, "联系电话" TEXT, "手机" TEXT, "电子邮件" TEXT, "地址" TEXT,
        "维修品牌" TEXT, "维修机器" TEXT, "维修型号" TEXT, "机器外观" TEXT, "随机附件" TEXT,
        "报修故障" TEXT, "保修类型" TEXT, "维修人员" TEXT, "序列号" TEXT,
        "维修状态" INTEGER NOT NULL DEFAULT 0,
        "购机时间" TEXT, "厂家单号" TEXT, "完成时间" TEXT, "故障原因" TEXT))",
    R"(CREATE INDEX "维修业务_状态" ON "维修业务" ("维修状态", "流水号"))",
    R"(CREATE INDEX "维修业务_预约" ON "维修业务" ("预约时间"))",
    R"(CREATE INDEX "维修业务_状态预约" ON "维修业务" ("维修状态", "预约时间"))",
    R"(CREATE INDEX "维修业务_客户" ON "维修业务" ("客户名称"))",
    R"(CREATE INDEX "维修业务_人员" ON "维修业务" ("维修人员"))",
    R"(CREATE INDEX "维修业务_完成" ON "维修业务" ("完成时间"))",

    R"(CREATE TABLE "费用" (
        "业务编号" INTEGER NOT NULL UNIQUE,
        "配件费用" REAL, "维修费" REAL, "服务费" REAL, "合计" REAL, "费用说明" TEXT))",

    R"(CREATE TABLE "检修配件" (
        "业务编号" INTEGER NOT NULL, "配件编号" INTEGER NOT NULL,
        "名称" TEXT, "型号" TEXT, "数量" REAL, "价格" REAL, "总汇" REAL, "进货价" REAL,
        UNIQUE ("业务编号", "配件编号")))",

    R"(CREATE TABLE "回访" (
        "业务编号" INTEGER, "回访形式" TEXT, "回访人" TEXT, "回访结果" TEXT, "备注" TEXT))",
    R"(CREATE INDEX "回访_业务" ON "回访" ("业务编号"))",

    R"(CREATE TABLE "配件管理" (
        "编号" INTEGER PRIMARY KEY AUTOINCREMENT,
        "配件编号" INTEGER NOT NULL UNIQUE,
        "名称" TEXT, "型号" TEXT, "警戒线" INTEGER, "数量" INTEGER,
        "进货价" REAL, "销售价" REAL, "进货商" TEXT))",
    R"(CREATE INDEX "配件管理_名称" ON "配件管理" ("名称", "型号"))",
    R"(CREATE INDEX "配件管理_低库存" ON "配件管理" ("编号") WHERE "警戒线" > "数量")",

    R"(CREATE TABLE "销售管理" (
        "编号" INTEGER PRIMARY KEY AUTOINCREMENT,
        "单据编号" TEXT NOT NULL UNIQUE, "单据日期" TEXT, "经手人" TEXT, "客户" TEXT,
        "电话" TEXT, "地址" TEXT, "结账" INTEGER))",
    R"(CREATE INDEX "销售管理_日期" ON "销售管理" ("单据日期"))",
    R"(CREATE INDEX "销售管理_客户" ON "销售管理" ("客户"))",

    R"(CREATE TABLE "销售配件" (
        "编号" INTEGER PRIMARY KEY AUTOINCREMENT,
        "单据编号" TEXT, "名称" TEXT, "型号" TEXT, "数量" REAL, "单价" REAL, "总价" REAL))",
    R"(CREATE INDEX "销售配件_单据" ON "销售配件" ("单据编号"))",

    R"(CREATE TABLE "日常收支" (
        "编号" INTEGER PRIMARY KEY AUTOINCREMENT,
        "单据编号" TEXT, "日期" TEXT, "类型" INTEGER, "客户" TEXT, "金额" REAL, "备注" TEXT,
        "收入类型" TEXT, "收入编号" TEXT, "员工" TEXT,
        "是否结算" INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE INDEX "日常收支_日期" ON "日常收支" ("日期", "类型"))",
    R"(CREATE INDEX "日常收支_类型" ON "日常收支" ("类型", "日期"))",
    R"(CREATE INDEX "日常收支_单据" ON "日常收支" ("单据编号"))",
    R"(CREATE INDEX "日常收支_员工" ON "日常收支" ("员工", "是否结算"))",
    R"(CREATE INDEX "日常收支_来源" ON "日常收支" ("收入类型", "收入编号"))",

    R"(CREATE TABLE "客户管理" (
        "流水号" INTEGER PRIMARY KEY AUTOINCREMENT,
        "客户编号" INTEGER NOT NULL UNIQUE,
        "姓名" TEXT, "性别" INTEGER, "电话" TEXT, "手机" TEXT, "电子邮件" TEXT,
        "地址" TEXT, "备注" TEXT))",
    R"(CREATE INDEX "客户管理_姓名" ON "客户管理" ("姓名"))",
    R"(CREATE INDEX "客户管理_电话" ON "客户管理" ("电话"))",
    R"(CREATE INDEX "客户管理_手机" ON "客户管理" ("手机"))",

    R"(CREATE TABLE "员工管理" (
        "流水号" INTEGER PRIMARY KEY AUTOINCREMENT,
        "员工编号" INTEGER NOT NULL UNIQUE,
        "姓名" TEXT, "年龄" TEXT, "性别" INTEGER, "职务" INTEGER, "电话" TEXT, "手机" TEXT,
        "电子邮件" TEXT, "学历" INTEGER, "身份证" TEXT, "地址" TEXT, "备注" TEXT))",
    R"(CREATE INDEX "员工管理_姓名" ON "员工管理" ("姓名"))",

    R"(CREATE TABLE "品牌" ("品牌" TEXT UNIQUE))",
    R"(CREATE TABLE "外观" ("外观" TEXT UNIQUE))",
    R"(CREATE TABLE "附件" ("附件" TEXT UNIQUE))",
    R"(CREATE TABLE "职务" ("职务" TEXT UNIQUE, "工资" REAL))",
    R"(CREATE TABLE "故障" ("类型" TEXT, "名称" TEXT, UNIQUE ("类型", "名称")))",
    R"(CREATE TABLE "进货商" ("进货商" TEXT UNIQUE))",

    R"(CREATE TABLE "配件" ("名称" TEXT UNIQUE))",
    R"(CREATE TABLE "型号" ("名称" TEXT, "型号" TEXT, UNIQUE ("名称", "型号")))",
    R"(CREATE TABLE "家电" ("名称" TEXT UNIQUE))",
    R"(CREATE TABLE "家电型号" ("名称" TEXT, "型号" TEXT, UNIQUE ("名称", "型号")))",

    // High-water marks of the handed-out numbers (filled by triggers).
    R"(CREATE TABLE "编号水位" ("表名" TEXT PRIMARY KEY, "最大编号" INTEGER NOT NULL))",
};

// Version 2: each part row of a job remembers how much of it has already been
// taken from stock, so that deducting twice takes nothing the second time.
const char* const kVersion2[] = {
    R"(ALTER TABLE "检修配件" ADD COLUMN "已扣数量" REAL NOT NULL DEFAULT 0)",
};

// Version 3: the finished jobs page in job-number order (the follow-up list)
// without sorting the whole history for every page.
const char* const kVersion3[] = {
    R"(CREATE INDEX "维修业务_状态编号" ON "维修业务" ("维修状态", "业务编号"))",
};

// Version 4: a shop's whole history stays quick to list and search.
// - (业务编号, 状态) walks the jobs in number order when most states are
//   ticked, without touching the wide rows ((状态, 业务编号) of version 3
//   sorts the jobs of a few states).
// - One narrow index per search column, so that a contains-search reads the
//   column's index instead of every whole row.
// - A trigram index (FTS5) over the columns whose searches are usually three
//   characters or more; it keeps itself current through triggers.
const char* const kVersion4[] = {
    R"(CREATE INDEX "维修业务_编号状态" ON "维修业务" ("业务编号", "维修状态"))",
    R"(CREATE INDEX "维修业务_电话" ON "维修业务" ("联系电话"))",
    R"(CREATE INDEX "维修业务_序列号" ON "维修业务" ("序列号"))",
    R"(CREATE INDEX "维修业务_品牌" ON "维修业务" ("维修品牌"))",
    R"(CREATE INDEX "维修业务_机器" ON "维修业务" ("维修机器"))",
    R"(CREATE INDEX "维修业务_型号" ON "维修业务" ("维修型号"))",
    R"(CREATE INDEX "维修业务_地址" ON "维修业务" ("地址"))",
};
const char* const kVersion4FileSearch[] = {
    R"(CREATE VIRTUAL TABLE "维修业务检索" USING fts5(
        "业务编号", "客户名称", "联系电话", "地址",
        content='维修业务', content_rowid='流水号', tokenize='trigram'))",
    R"(CREATE TRIGGER "维修业务检索_增" AFTER INSERT ON "维修业务" BEGIN
        INSERT INTO "维修业务检索" (rowid, "业务编号", "客户名称", "联系电话", "地址")
        VALUES (new."流水号", new."业务编号", new."客户名称", new."联系电话", new."地址"); END)",
    R"(CREATE TRIGGER "维修业务检索_删" AFTER DELETE ON "维修业务" BEGIN
        INSERT INTO "维修业务检索" ("维修业务检索", rowid, "业务编号", "客户名称", "联系电话",
            "地址")
        VALUES ('delete', old."流水号", old."业务编号", old."客户名称", old."联系电话",
            old."地址"); END)",
    R"(CREATE TRIGGER "维修业务检索_改" AFTER UPDATE OF "流水号", "业务编号", "客户名称",
        "联系电话", "地址" ON "维修业务" BEGIN
        INSERT INTO "维修业务检索" ("维修业务检索", rowid, "业务编号", "客户名称", "联系电话",
            "地址")
        VALUES ('delete', old."流水号", old."业务编号", old."客户名称", old."联系电话",
            old."地址");
        INSERT INTO "维修业务检索" (rowid, "业务编号", "客户名称", "联系电话", "地址")
        VALUES (new."流水号", new."业务编号", new."客户名称", new."联系电话", new."地址"); END)",
};

// Version 5: when each job last changed (its status, its quote or its parts),
// for the reminders of jobs left untouched and machines not collected. One
// narrow row per job keyed by the job number, with a copy of the status, so
// that the counts and lists read a range of (维修状态, 最后变更) and never the
// jobs table. Triggers write it in the statement that makes the change (a
// file's with SQLite's local time since version 6, the server's with
// rs_now()); the stores stamp their own changes with the program's clock.
const char* const kVersion5[] = {
    R"(CREATE TABLE "业务变更" (
        "业务编号" INTEGER PRIMARY KEY,
        "维修状态" INTEGER,
        "最后变更" TEXT NOT NULL))",
    R"(CREATE INDEX "业务变更_状态时间" ON "业务变更" ("维修状态", "最后变更"))",
};
const char* const kVersion5FileTriggers[] = {
    R"(CREATE TRIGGER "业务变更_登记" AFTER INSERT ON "维修业务" BEGIN
        INSERT OR REPLACE INTO "业务变更" VALUES (new."业务编号", new."维修状态", %NOW%);
        END)",
    R"(CREATE TRIGGER "业务变更_状态" AFTER UPDATE OF "维修状态" ON "维修业务" BEGIN
        INSERT OR REPLACE INTO "业务变更" VALUES (new."业务编号", new."维修状态", %NOW%);
        END)",
    R"(CREATE TRIGGER "业务变更_删除" AFTER DELETE ON "维修业务" BEGIN
        DELETE FROM "业务变更" WHERE "业务编号" = old."业务编号"; END)",
};

// Version 6:
// - Each line of a sales document names the part it took stock from, so that
//   deleting the document gives the stock back to that part.
// - A file's triggers call only SQLite's own functions, so that any SQLite
//   tool can still insert a job or change its status (a trigger calling a
//   function only this program registers made such a write fail). They
//   stamp a change with the system's local time; the program's stores stamp
//   their own writes again with the program's clock (markJobChanged).
const char* const kVersion6[] = {
    R"(ALTER TABLE "销售配件" ADD COLUMN "配件编号" INTEGER)",
};
// Version 7: the reports count and list the jobs received in a period
// through the intake date, never by reading the whole history. (A file
// keeps the statement without IF NOT EXISTS, as for every other index.)
const char* const kVersion7[] = {
    R"(CREATE INDEX IF NOT EXISTS "维修业务_接修" ON "维修业务" ("接修日期"))",
};

// Version 8:
// - A sale line keeps the purchase price its profit was booked with, so
//   that the takings report counts the parts' cost as the sale did.
// - The ledger's sums by day (收支日汇总): for each day, whether income or
//   not and what booked it (1 a pickup, 2 a sale, 0 anything else), the
//   cents by the program's one rule for money and the number of rows.
//   Triggers keep it in the statement that changes a ledger row, so in the
//   same transaction; the reports of long periods read it instead of a
//   million rows. A row's 是否结算 alone does not touch it.
// - The pickups' sums by day (取机日汇总): for each day and technician
//   (维修人员, trimmed), the jobs picked up (已完成 with 完成时间 that day),
//   the cents their quotes charged (合计) and the cents of their parts'
//   purchase cost (数量 × 进货价, each line to the cent). Triggers on the jobs,
//   their quotes and their parts keep it in the statement that changes them.
// - The jobs finished in a period, the machines and brands of the jobs
//   received in it, and the ledger rows of one kind in it are each read from
//   one index alone, with what the reports need of them.
const char* const kVersion8[] = {
    R"(ALTER TABLE "销售配件" ADD COLUMN "进货价" REAL)",
    R"(CREATE TABLE "收支日汇总" (
        "日期" TEXT NOT NULL, "类型" INTEGER NOT NULL, "种类" INTEGER NOT NULL,
        "分" INTEGER NOT NULL, "行数" INTEGER NOT NULL,
        PRIMARY KEY ("日期", "类型", "种类")))",
    R"(CREATE TABLE "取机日汇总" (
        "日期" TEXT NOT NULL, "维修人员" TEXT NOT NULL, "台数" INTEGER NOT NULL,
        "收费分" INTEGER NOT NULL, "成本分" INTEGER NOT NULL,
        PRIMARY KEY ("日期", "维修人员")))",
    R"(CREATE INDEX "维修业务_完工" ON "维修业务"
        ("维修状态", "完成时间", "维修人员", "接修日期", "业务编号"))",
    R"(DROP INDEX IF EXISTS "维修业务_接修")",
    R"(CREATE INDEX "维修业务_接修" ON "维修业务" ("接修日期", "维修机器", "维修品牌"))",
    R"(CREATE INDEX "日常收支_种类日期" ON "日常收支"
        ("收入类型", "日期", "员工", "类型", "金额", "收入编号"))",
};

// Version 9: the operations record (操作记录), appended to by the program
// only, each record chained to the one before by its hash; its head (the
// last record's number and hash) in 操作记录链, one row made by the first
// record. Triggers refuse a change or deletion of a record.
const char* const kVersion9[] = {
    R"(CREATE TABLE "操作记录" (
        "序号" INTEGER PRIMARY KEY, "时间" TEXT NOT NULL, "账号" TEXT NOT NULL,
        "窗口" TEXT NOT NULL, "操作" TEXT NOT NULL, "对象" TEXT NOT NULL,
        "内容" TEXT NOT NULL, "前哈希" TEXT NOT NULL, "哈希" TEXT NOT NULL))",
    R"(CREATE INDEX "操作记录_时间" ON "操作记录" ("时间"))",
    R"(CREATE INDEX "操作记录_对象" ON "操作记录" ("对象", "序号"))",
    R"(CREATE INDEX "操作记录_账号" ON "操作记录" ("账号"))",
    R"(CREATE INDEX "操作记录_操作" ON "操作记录" ("操作"))",
    R"(CREATE TABLE "操作记录链" (
        "键" INTEGER PRIMARY KEY, "序号" INTEGER NOT NULL, "哈希" TEXT NOT NULL))",
};

// Version 10: the record's window reads pages by key, newest first: an
// account's or an action's records in the order of time along their
// indexes. A text in what was changed is found by trigrams: on a file a
// contentless FTS5 index of 内容 that the search brings up to the newest
// record in one batch (an index written with every record would flush a
// segment per operation, and on a long history that costs milliseconds
// each), on a server pg_trgm's GIN index; a number typed for the object by
// the start of 对象.
const char* const kVersion10File[] = {
    R"(DROP INDEX IF EXISTS "操作记录_账号")",
    R"(CREATE INDEX "操作记录_账号" ON "操作记录" ("账号", "时间"))",
    R"(DROP INDEX IF EXISTS "操作记录_操作")",
    R"(CREATE INDEX "操作记录_操作" ON "操作记录" ("操作", "时间"))",
    R"(CREATE VIRTUAL TABLE "操作记录检索" USING fts5(
        "内容", content='', tokenize='trigram'))",
};
const char* const kVersion10Server[] = {
    R"(CREATE EXTENSION IF NOT EXISTS pg_trgm)",
    R"(CREATE INDEX "操作记录检索_内容" ON "操作记录" USING gin ("内容" gin_trgm_ops))",
    R"(CREATE INDEX "操作记录_对象前缀" ON "操作记录" ("对象" text_pattern_ops, "序号"))",
    R"(DROP INDEX IF EXISTS "操作记录_账号")",
    R"(CREATE INDEX "操作记录_账号" ON "操作记录" ("账号", "时间", "序号"))",
    R"(DROP INDEX IF EXISTS "操作记录_操作")",
    R"(CREATE INDEX "操作记录_操作" ON "操作记录" ("操作", "时间", "序号"))",
    R"(DROP INDEX IF EXISTS "操作记录_时间")",
    R"(CREATE INDEX "操作记录_时间" ON "操作记录" ("时间", "序号"))",
};

// Version 11: photos of a job's machine, in the business database so that
// every backup, restore and move carries them: each a JPEG of at most
// 1600 pixels on its long side and its thumbnail, by job and position
// (1, 2, 3 … in the order added), with the time it was taken and a caption;
// the condition checklist (外观检查).
const char* const kVersion11[] = {
    R"(CREATE TABLE "维修照片" (
        "业务编号" INTEGER NOT NULL, "位置" INTEGER NOT NULL,
        "照片" BLOB NOT NULL, "缩略图" BLOB NOT NULL,
        "拍摄时间" TEXT NOT NULL, "说明" TEXT NOT NULL DEFAULT '',
        UNIQUE ("业务编号", "位置")))",
    // The condition checklist: its items (a category of 基本信息; the
    // schema holds no rows of its own, so that a move copies the file's
    // into empty tables), and what was ticked for each job.
    R"(CREATE TABLE "外观检查项" ("项目" TEXT UNIQUE))",
    R"(CREATE TABLE "外观检查" (
        "业务编号" INTEGER NOT NULL, "项目" TEXT NOT NULL, "备注" TEXT NOT NULL DEFAULT '',
        UNIQUE ("业务编号", "项目")))",
};

// Version 12: the customer's signatures, at intake (the terms as printed)
// and at pickup (the machine received): the strokes as drawn, and their
// picture (PNG) for the window and the printed forms.
const char* const kVersion12[] = {
    R"(CREATE TABLE "维修签名" (
        "业务编号" INTEGER NOT NULL, "场合" TEXT NOT NULL,
        "笔迹" TEXT NOT NULL, "图片" BLOB NOT NULL, "签名时间" TEXT NOT NULL,
        UNIQUE ("业务编号", "场合")))",
};

// Version 13: returns of counter sales, line by line: what went back to
// stock and what the customer was paid back, under a return number.
const char* const kVersion13[] = {
    R"(CREATE TABLE "销售退货" (
        "编号" INTEGER PRIMARY KEY AUTOINCREMENT,
        "退货编号" TEXT NOT NULL, "单据编号" TEXT NOT NULL, "日期" TEXT NOT NULL,
        "配件编号" INTEGER NOT NULL, "名称" TEXT NOT NULL DEFAULT '', "型号" TEXT NOT NULL DEFAULT '',
        "数量" REAL NOT NULL, "单价" REAL NOT NULL, "金额" REAL NOT NULL, "进货价" REAL NOT NULL DEFAULT 0))",
    R"(CREATE INDEX "销售退货_单据" ON "销售退货" ("单据编号"))",
};

// Version 14: warranties. A job picked up gets the day its warranty ends
// (none for a kind of warranty that gives no days); a machine brought back
// within it is registered as a warranty return of the earlier job and
// keeps that job's end date, so that a repair under warranty never extends
// it. The customer's history at intake finds a job by its mobile number as
// well, and a sale by its phone.
const char* const kVersion14[] = {
    R"(CREATE TABLE "维修保修" (
        "业务编号" INTEGER PRIMARY KEY, "保修截止" TEXT,
        "返修原单" INTEGER, "返修日期" TEXT))",
    R"(CREATE INDEX "维修保修_截止" ON "维修保修" ("保修截止"))",
    R"(CREATE INDEX "维修保修_返修" ON "维修保修" ("返修日期"))",
    R"(CREATE INDEX "维修业务_手机" ON "维修业务" ("手机"))",
    R"(CREATE INDEX "销售管理_电话" ON "销售管理" ("电话"))",
    // The customer list filtered by sex counts and pages in this index, not
    // through the table.
    R"(CREATE INDEX "客户管理_性别" ON "客户管理" ("性别", "流水号"))",
    // And the sales list by payment, its numbers from an index walk.
    R"(CREATE INDEX "销售管理_结账" ON "销售管理" ("结账", "编号"))",
};

// Version 15: the job search's two-character index. The trigram index
// answers three characters or more; a name or an address searched by two
// characters is one token of this index (see bigramToken), which keeps only
// the job's row id for each pair. The triggers make the tokens in plain SQL
// (any SQLite tool that writes jobs keeps the index): json_each over an
// array of length(text) + 1 zeros numbers the positions of the text.
QString bigramTokensSql(const QString& row) {
    QString tokens;
    for (const auto& [tag, column] : {std::pair{'n', "客户名称"}, std::pair{'a', "地址"}}) {
        const QString text = row + QStringLiteral(".\"") + QString::fromUtf8(column) + '"';
        if (!tokens.isEmpty()) tokens += QStringLiteral(" || ' ' || ");
        tokens += QStringLiteral(
                      "coalesce((SELECT group_concat('%1' || hex(substr(%2, key + 1, 2)), ' ') "
                      "FROM json_each('[' || replace(hex(zeroblob(length(%2))), '00', '0,') || "
                      "'0]') WHERE key < length(%2) - 1), '')")
                      .arg(QString(QLatin1Char(tag)), text);
    }
    return tokens;
}

bool createBigramIndex(Database& db) {
    const QString add =
        QStringLiteral(
            "INSERT INTO \"维修业务检索二字\" (rowid, \"字对\") VALUES (new.\"流水号\", %1);")
            .arg(bigramTokensSql(QStringLiteral("new")));
    const QString remove =
        QStringLiteral(
            "INSERT INTO \"维修业务检索二字\" (\"维修业务检索二字\", rowid, \"字对\") "
            "VALUES ('delete', old.\"流水号\", %1);")
            .arg(bigramTokensSql(QStringLiteral("old")));
    return db.exec(QStringLiteral("CREATE VIRTUAL TABLE \"维修业务检索二字\" USING "
                                  "fts5(\"字对\", content='', detail=none)")) &&
           db.exec(QStringLiteral("CREATE TRIGGER \"维修业务检索二字_增\" AFTER INSERT ON "
                                  "\"维修业务\" BEGIN ") +
                   add + QStringLiteral(" END")) &&
           db.exec(QStringLiteral("CREATE TRIGGER \"维修业务检索二字_删\" AFTER DELETE ON "
                                  "\"维修业务\" BEGIN ") +
                   remove + QStringLiteral(" END")) &&
           db.exec(QStringLiteral("CREATE TRIGGER \"维修业务检索二字_改\" AFTER UPDATE OF "
                                  "\"流水号\", \"客户名称\", \"地址\" ON \"维修业务\" BEGIN ") +
                   remove + ' ' + add + QStringLiteral(" END"));
}

// On the server: a GIN index of each column's pairs of characters, an
// array made by rs_bigrams(), which the search names as the index does.
const char* const kVersion15Server[] = {
    R"(CREATE OR REPLACE FUNCTION rs_bigrams(t text) RETURNS text[]
        LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
        SELECT coalesce(array_agg(DISTINCT substr(t, i, 2)), '{}')
        FROM generate_series(1, char_length(t) - 1) AS i $$)",
    R"(CREATE INDEX "维修业务检索二字_客户名称" ON "维修业务" USING gin (rs_bigrams("客户名称")))",
    R"(CREATE INDEX "维修业务检索二字_地址" ON "维修业务" USING gin (rs_bigrams("地址")))",
};

const char* const kVersion6FileTriggers[] = {
    R"(DROP TRIGGER IF EXISTS "业务变更_登记")",
    R"(DROP TRIGGER IF EXISTS "业务变更_状态")",
    R"(DROP TRIGGER IF EXISTS "业务变更_删除")",
    R"(DROP TRIGGER IF EXISTS "业务变更_报价_INSERT")",
    R"(DROP TRIGGER IF EXISTS "业务变更_报价_UPDATE")",
    R"(DROP TRIGGER IF EXISTS "业务变更_报价_DELETE")",
    R"(DROP TRIGGER IF EXISTS "业务变更_配件_INSERT")",
    R"(DROP TRIGGER IF EXISTS "业务变更_配件_UPDATE")",
    R"(DROP TRIGGER IF EXISTS "业务变更_配件_DELETE")",
};

// The same on a PostgreSQL server. The search index is pg_trgm's trigram
// GIN index on each searched column (a LIKE '%…%' of three characters or
// more uses it; the job number through its text form), kept current by the
// server itself, so no table and no triggers of its own.
const char* const kVersion4ServerSearch[] = {
    R"(CREATE EXTENSION IF NOT EXISTS pg_trgm)",
    R"(CREATE INDEX "维修业务检索_业务编号" ON "维修业务"
        USING gin (("业务编号"::text) gin_trgm_ops))",
    R"(CREATE INDEX "维修业务检索_客户名称" ON "维修业务" USING gin ("客户名称" gin_trgm_ops))",
    R"(CREATE INDEX "维修业务检索_联系电话" ON "维修业务" USING gin ("联系电话" gin_trgm_ops))",
    R"(CREATE INDEX "维修业务检索_地址" ON "维修业务" USING gin ("地址" gin_trgm_ops))",
};

// rs_now() on the server: the session's rs.now, which Database keeps at the
// program's clock, else the server's local time, in the stored form.
// A job's registration, status change and deletion keep 业务变更 as the
// SQLite triggers do (INSERT OR REPLACE becomes ON CONFLICT … DO UPDATE).
const char* const kVersion5ServerTriggers[] = {
    R"(CREATE OR REPLACE FUNCTION rs_now() RETURNS text LANGUAGE sql STABLE AS $$
        SELECT coalesce(nullif(current_setting('rs.now', true), ''),
                        to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')) $$)",
    R"(CREATE FUNCTION "业务变更_记"() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN
            IF TG_OP = 'DELETE' THEN
                DELETE FROM "业务变更" WHERE "业务编号" = OLD."业务编号";
            ELSE
                INSERT INTO "业务变更" VALUES (NEW."业务编号", NEW."维修状态", rs_now())
                ON CONFLICT ("业务编号") DO UPDATE
                SET "维修状态" = excluded."维修状态", "最后变更" = excluded."最后变更";
            END IF;
            RETURN NULL;
        END $$)",
    R"(CREATE TRIGGER "业务变更_登记" AFTER INSERT ON "维修业务"
        FOR EACH ROW EXECUTE FUNCTION "业务变更_记"())",
    R"(CREATE TRIGGER "业务变更_状态" AFTER UPDATE OF "维修状态" ON "维修业务"
        FOR EACH ROW EXECUTE FUNCTION "业务变更_记"())",
    R"(CREATE TRIGGER "业务变更_删除" AFTER DELETE ON "维修业务"
        FOR EACH ROW EXECUTE FUNCTION "业务变更_记"())",
    // A quote or part row marks its job (when the job exists).
    R"(CREATE FUNCTION "业务变更_触"() RETURNS trigger LANGUAGE plpgsql AS $$
        DECLARE job bigint;
        BEGIN
            IF TG_OP = 'DELETE' THEN job := OLD."业务编号"; ELSE job := NEW."业务编号"; END IF;
            INSERT INTO "业务变更"
                SELECT "业务编号", "维修状态", rs_now() FROM "维修业务" WHERE "业务编号" = job
            ON CONFLICT ("业务编号") DO UPDATE
            SET "维修状态" = excluded."维修状态", "最后变更" = excluded."最后变更";
            RETURN NULL;
        END $$)",
};

// Each numbered table reports the number in the column its trigger names to
// the high-water mark (on the server).
const char* const kServerNumberMark =
    R"(CREATE FUNCTION "编号水位_记"() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN
            INSERT INTO "编号水位" VALUES (TG_TABLE_NAME, (to_jsonb(NEW) ->> TG_ARGV[0])::bigint)
            ON CONFLICT ("表名") DO UPDATE
            SET "最大编号" = greatest("编号水位"."最大编号", excluded."最大编号");
            RETURN NULL;
        END $$)";

// SQLite's column types in the server's terms, so that values read back
// as they do from the file: INTEGER as BIGINT (qlonglong), REAL as DOUBLE
// PRECISION (double), TEXT as TEXT; an AUTOINCREMENT key as an identity
// column. Every table gets the column rowid that SQLite gives each table
// (the lists keep their rows in insertion order by it): the INTEGER
// PRIMARY KEY where the table has one, else a number of its own. Only for
// the schema's own statements above.
QString serverForm(const QString& sql) {
    QString s = sql;
    if (s.startsWith(QLatin1String("CREATE TABLE"))) {
        const auto key =
            QRegularExpression(QStringLiteral("(\"[^\"]+\") INTEGER PRIMARY KEY")).match(s);
        const QString rowid =
            key.hasMatch() ? QStringLiteral(", rowid BIGINT GENERATED ALWAYS AS (%1) STORED")
                                 .arg(key.captured(1))
                           : QStringLiteral(", rowid BIGINT GENERATED BY DEFAULT AS IDENTITY");
        s.insert(s.lastIndexOf(')'), rowid);
    }
    s.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
              QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    s.replace(QRegularExpression(QStringLiteral("\\bINTEGER\\b")), QStringLiteral("BIGINT"));
    s.replace(QRegularExpression(QStringLiteral("\\bREAL\\b")), QStringLiteral("DOUBLE PRECISION"));
    s.replace(QRegularExpression(QStringLiteral("\\bBLOB\\b")), QStringLiteral("BYTEA"));
    return s;
}

bool onServer(Database& db) { return db.backend() == Backend::Postgres; }

// A file trigger's time of change: the local time by SQLite's own function,
// to the second, in the stored form.
QString fileTriggerForm(QString sql) {
    return sql.replace(QStringLiteral("%NOW%"),
                       QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')"));
}

// The quote (费用) and the parts (检修配件) of a job mark it changed on every
// insert, update and delete; a row of a job that is gone marks nothing.
bool createChangeTriggers(Database& db) {
    const QString touch = QStringLiteral(
        "INSERT OR REPLACE INTO \"业务变更\" SELECT \"业务编号\", \"维修状态\", %NOW% "
        "FROM \"维修业务\" WHERE \"业务编号\" = %1.\"业务编号\";");
    const std::pair<const char16_t*, const char16_t*> tables[] = {{u"费用", u"报价"},
                                                                  {u"检修配件", u"配件"}};
    const std::pair<const char*, const char*> events[] = {
        {"INSERT", "new"}, {"UPDATE", "new"}, {"DELETE", "old"}};
    for (const auto& [table, label] : tables) {
        for (const auto& [event, row] : events) {
            if (onServer(db)) {
                const QString sql = QStringLiteral(
                    "CREATE TRIGGER \"业务变更_%1_%2\" AFTER %2 ON \"%3\" "
                    "FOR EACH ROW EXECUTE FUNCTION \"业务变更_触\"()");
                if (!db.exec(sql.arg(QString::fromUtf16(label), QString::fromLatin1(event),
                                     QString::fromUtf16(table))))
                    return false;
                continue;
            }
            const QString sql =
                QStringLiteral("CREATE TRIGGER \"业务变更_%1_%2\" AFTER %2 ON \"%3\" BEGIN %4 END")
                    .arg(QString::fromUtf16(label), QString::fromLatin1(event),
                         QString::fromUtf16(table), touch.arg(QString::fromLatin1(row)));
            if (!db.exec(fileTriggerForm(sql))) return false;
        }
    }
    return true;
}

// Each numbered table reports every number it stores to its high-water mark,
// so that every way of inserting counts.
bool createNumberMarkTriggers(Database& db) {
    const std::pair<const char16_t*, const char16_t*> numbered[] = {{u"维修业务", u"业务编号"},
                                                                    {u"配件管理", u"配件编号"},
                                                                    {u"客户管理", u"客户编号"},
                                                                    {u"员工管理", u"员工编号"}};
    if (onServer(db) && !db.exec(QString::fromUtf8(kServerNumberMark))) return false;
    for (const auto& [table, key] : numbered) {
        const QString t = QString::fromUtf16(table), k = QString::fromUtf16(key);
        if (onServer(db)) {
            const QString sql = QStringLiteral(
                "CREATE TRIGGER \"%1_水位\" AFTER INSERT ON \"%1\" "
                "FOR EACH ROW EXECUTE FUNCTION \"编号水位_记\"('%2')");
            if (!db.exec(sql.arg(t, k))) return false;
            continue;
        }
        const QString sql = QStringLiteral(
            "CREATE TRIGGER \"%1_水位\" AFTER INSERT ON \"%1\" BEGIN "
            "INSERT INTO \"编号水位\" VALUES ('%1', NEW.\"%2\") "
            "ON CONFLICT(\"表名\") DO UPDATE SET \"最大编号\" = max(\"最大编号\", "
            "excluded.\"最大编号\"); END");
        if (!db.exec(sql.arg(t, k))) return false;
    }
    return true;
}

// A ledger row's keys in the daily sums and its cents, for the row r (new
// or old): its day; 0 for income (类型 0 as the program reads it: a stored
// number cut to a whole number) else 1; 1 for a pickup's kind, 2 a sale's,
// else 0 (the kinds people/LedgerKinds names).
QStringList ledgerDayKeys(const QString& r, bool server) {
    const QString type = r + QStringLiteral(".\"类型\"");
    return {
        QStringLiteral("coalesce(substr(%1.\"日期\", 1, 10), '')").arg(r),
        (server ? QStringLiteral("CASE WHEN %1 > -1 AND %1 < 1 THEN 0 ELSE 1 END")
                : QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') AND %1 > -1 AND "
                                 "%1 < 1 THEN 0 ELSE 1 END"))
            .arg(type),
        QStringLiteral("CASE %1.\"收入类型\" WHEN '维修业务' THEN 1 WHEN '销售业务' THEN 2 "
                       "ELSE 0 END")
            .arg(r),
        centsSql(r + QStringLiteral(".\"金额\""), server),
    };
}

// Adds a row to its day's sums, or takes it away.
QString ledgerDayChange(const QString& r, bool server, bool add) {
    const QStringList k = ledgerDayKeys(r, server);
    if (add)
        return QStringLiteral(
                   "INSERT INTO \"收支日汇总\" (\"日期\", \"类型\", \"种类\", \"分\", \"行数\") "
                   "VALUES (%1, %2, %3, %4, 1) ON CONFLICT (\"日期\", \"类型\", \"种类\") DO "
                   "UPDATE SET \"分\" = \"收支日汇总\".\"分\" + excluded.\"分\", \"行数\" = "
                   "\"收支日汇总\".\"行数\" + 1;")
            .arg(k[0], k[1], k[2], k[3]);
    const QString where =
        QStringLiteral("\"日期\" = %1 AND \"类型\" = %2 AND \"种类\" = %3").arg(k[0], k[1], k[2]);
    return QStringLiteral(
               "UPDATE \"收支日汇总\" SET \"分\" = \"分\" - %1, \"行数\" = \"行数\" - 1 WHERE %2; "
               "DELETE FROM \"收支日汇总\" WHERE %2 AND \"行数\" <= 0;")
        .arg(k[3], where);
}

// The triggers that keep 收支日汇总: an insert adds the row, a delete takes
// it away, a change of its day, type, amount or kind does both.
bool createLedgerDayTriggers(Database& db) {
    const bool server = onServer(db);
    const QString columns = QStringLiteral("\"日期\", \"类型\", \"金额\", \"收入类型\"");
    if (server) {
        const QString function =
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION \"收支日汇总_记\"() RETURNS trigger LANGUAGE plpgsql "
                "AS $$ BEGIN IF TG_OP IN ('DELETE', 'UPDATE') THEN %1 END IF; "
                "IF TG_OP IN ('INSERT', 'UPDATE') THEN %2 END IF; RETURN NULL; END $$")
                .arg(ledgerDayChange(QStringLiteral("OLD"), true, false),
                     ledgerDayChange(QStringLiteral("NEW"), true, true));
        // Three triggers named as a file's, one function.
        const QString trigger = QStringLiteral(
            "CREATE TRIGGER \"收支日汇总_%1\" AFTER %2 ON \"日常收支\" FOR EACH ROW EXECUTE "
            "FUNCTION \"收支日汇总_记\"()");
        return db.exec(function) &&
               db.exec(trigger.arg(QStringLiteral("增"), QStringLiteral("INSERT"))) &&
               db.exec(trigger.arg(QStringLiteral("删"), QStringLiteral("DELETE"))) &&
               db.exec(trigger.arg(QStringLiteral("改"), QStringLiteral("UPDATE OF ") + columns));
    }
    const QString add = ledgerDayChange(QStringLiteral("new"), false, true);
    const QString remove = ledgerDayChange(QStringLiteral("old"), false, false);
    return db.exec(QStringLiteral("CREATE TRIGGER \"收支日汇总_增\" AFTER INSERT ON \"日常收支\" "
                                  "BEGIN %1 END")
                       .arg(add)) &&
           db.exec(QStringLiteral("CREATE TRIGGER \"收支日汇总_删\" AFTER DELETE ON \"日常收支\" "
                                  "BEGIN %1 END")
                       .arg(remove)) &&
           db.exec(QStringLiteral("CREATE TRIGGER \"收支日汇总_改\" AFTER UPDATE OF %1 ON "
                                  "\"日常收支\" BEGIN %2 %3 END")
                       .arg(columns, remove, add));
}

// A picked-up job's keys in the pickups' sums and its figures, for the job
// row j (new or old): its day, its technician, the cents of its quote's 合计
// and of its parts' cost, read from its quote and parts as they stand.
QStringList pickupDayKeys(const QString& j, bool server) {
    return {
        QStringLiteral("coalesce(substr(%1.\"完成时间\", 1, 10), '')").arg(j),
        QStringLiteral("coalesce(trim(%1.\"维修人员\"), '')").arg(j),
        centsSql(QStringLiteral("(SELECT \"合计\" FROM \"费用\" WHERE \"费用\".\"业务编号\" = "
                                "%1.\"业务编号\")")
                     .arg(j),
                 server),
        QStringLiteral("(SELECT coalesce(sum(%2), 0) FROM \"检修配件\" WHERE "
                       "\"检修配件\".\"业务编号\" = %1.\"业务编号\")")
            .arg(j, centsSql(QStringLiteral("\"检修配件\".\"数量\" * \"检修配件\".\"进货价\""),
                             server)),
    };
}

// Adds a picked-up job to its day's sums, or takes it away; a job of
// another status changes nothing.
QString pickupDayChange(const QString& j, bool server, bool add) {
    const QStringList k = pickupDayKeys(j, server);
    const QString pickedUp = QStringLiteral("%1.\"维修状态\" = 4").arg(j);
    if (add)
        return QStringLiteral(
                   "INSERT INTO \"取机日汇总\" (\"日期\", \"维修人员\", \"台数\", \"收费分\", "
                   "\"成本分\") SELECT %1, %2, 1, %3, %4 WHERE %5 ON CONFLICT (\"日期\", "
                   "\"维修人员\") DO UPDATE SET \"台数\" = \"取机日汇总\".\"台数\" + 1, \"收费分\" "
                   "= "
                   "\"取机日汇总\".\"收费分\" + excluded.\"收费分\", \"成本分\" = "
                   "\"取机日汇总\".\"成本分\" + excluded.\"成本分\";")
            .arg(k[0], k[1], k[2], k[3], pickedUp);
    const QString where =
        QStringLiteral("\"日期\" = %1 AND \"维修人员\" = %2 AND %3").arg(k[0], k[1], pickedUp);
    return QStringLiteral(
               "UPDATE \"取机日汇总\" SET \"台数\" = \"台数\" - 1, \"收费分\" = \"收费分\" - %1, "
               "\"成本分\" = \"成本分\" - %2 WHERE %3; DELETE FROM \"取机日汇总\" WHERE %3 AND "
               "\"台数\" <= 0;")
        .arg(k[2], k[3], where);
}

// Adds cents of a quote or a part line (row r) to its job's day, when the
// job is picked up; `column` is 收费分 or 成本分.
QString pickupFigureChange(const QString& r, const QString& column, const QString& cents,
                           bool add) {
    return QStringLiteral(
               "UPDATE \"取机日汇总\" SET %1 = %1 %2 %3 WHERE (\"日期\", \"维修人员\") IN (SELECT "
               "coalesce(substr(\"完成时间\", 1, 10), ''), coalesce(trim(\"维修人员\"), '') FROM "
               "\"维修业务\" WHERE \"业务编号\" = %4.\"业务编号\" AND \"维修状态\" = 4);")
        .arg(column, add ? QStringLiteral("+") : QStringLiteral("-"), cents, r);
}

// The triggers that keep 取机日汇总: on the jobs (a pickup, its undoing, a
// change of its day or technician, a deleted job), on their quotes (合计)
// and on their parts lines (数量, 进货价).
bool createPickupDayTriggers(Database& db) {
    const bool server = onServer(db);
    struct Source {
        const char16_t* table;
        const char16_t* name;
        QString columns;
        std::function<QString(const QString&, bool)> change;  // row, add
    };
    const QString fee = QStringLiteral("\"收费分\"");
    const QString cost = QStringLiteral("\"成本分\"");
    const Source sources[] = {
        {u"维修业务", u"业务",
         QStringLiteral("\"维修状态\", \"完成时间\", \"维修人员\", \"业务编号\""),
         [server](const QString& r, bool add) { return pickupDayChange(r, server, add); }},
        {u"费用", u"报价", QStringLiteral("\"合计\", \"业务编号\""),
         [server, fee](const QString& r, bool add) {
             return pickupFigureChange(r, fee, centsSql(r + QStringLiteral(".\"合计\""), server),
                                       add);
         }},
        {u"检修配件", u"配件", QStringLiteral("\"数量\", \"进货价\", \"业务编号\""),
         [server, cost](const QString& r, bool add) {
             return pickupFigureChange(
                 r, cost, centsSql(QStringLiteral("%1.\"数量\" * %1.\"进货价\"").arg(r), server),
                 add);
         }},
    };
    for (const Source& s : sources) {
        const QString table = QString::fromUtf16(s.table);
        const QString name = QStringLiteral("取机日汇总_") + QString::fromUtf16(s.name);
        if (server) {
            const QString function =
                QStringLiteral(
                    "CREATE OR REPLACE FUNCTION \"%1\"() RETURNS trigger LANGUAGE plpgsql AS $$ "
                    "BEGIN IF TG_OP IN ('DELETE', 'UPDATE') THEN %2 END IF; IF TG_OP IN "
                    "('INSERT', 'UPDATE') THEN %3 END IF; RETURN NULL; END $$")
                    .arg(name, s.change(QStringLiteral("OLD"), false),
                         s.change(QStringLiteral("NEW"), true));
            const QString trigger = QStringLiteral(
                "CREATE TRIGGER \"%1_%2\" AFTER %3 ON \"%4\" FOR EACH ROW EXECUTE FUNCTION "
                "\"%1\"()");
            if (!db.exec(function) ||
                !db.exec(
                    trigger.arg(name, QStringLiteral("增"), QStringLiteral("INSERT"), table)) ||
                !db.exec(
                    trigger.arg(name, QStringLiteral("删"), QStringLiteral("DELETE"), table)) ||
                !db.exec(trigger.arg(name, QStringLiteral("改"),
                                     QStringLiteral("UPDATE OF ") + s.columns, table)))
                return false;
            continue;
        }
        const QString add = s.change(QStringLiteral("new"), true);
        const QString remove = s.change(QStringLiteral("old"), false);
        if (!db.exec(QStringLiteral("CREATE TRIGGER \"%1_增\" AFTER INSERT ON \"%2\" BEGIN %3 END")
                         .arg(name, table, add)) ||
            !db.exec(QStringLiteral("CREATE TRIGGER \"%1_删\" AFTER DELETE ON \"%2\" BEGIN %3 END")
                         .arg(name, table, remove)) ||
            !db.exec(QStringLiteral(
                         "CREATE TRIGGER \"%1_改\" AFTER UPDATE OF %2 ON \"%3\" BEGIN %4 %5 END")
                         .arg(name, s.columns, table, remove, add)))
            return false;
    }
    return true;
}

// The record is appended to only: an update or a delete of a record is
// refused (the chain shows one made past these guards).
bool createOperationRecordGuards(Database& db) {
    if (onServer(db)) {
        return db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION \"操作记录_只增\"() RETURNS "
                                      "trigger LANGUAGE plpgsql "
                                      "AS $$ BEGIN RAISE EXCEPTION '操作记录只能追加'; END $$")) &&
               db.exec(
                   QStringLiteral("CREATE TRIGGER \"操作记录_不改\" BEFORE UPDATE ON \"操作记录\" "
                                  "FOR EACH ROW EXECUTE FUNCTION \"操作记录_只增\"()")) &&
               db.exec(
                   QStringLiteral("CREATE TRIGGER \"操作记录_不删\" BEFORE DELETE ON \"操作记录\" "
                                  "FOR EACH ROW EXECUTE FUNCTION \"操作记录_只增\"()"));
    }
    return db.exec(QStringLiteral("CREATE TRIGGER \"操作记录_不改\" BEFORE UPDATE ON \"操作记录\" "
                                  "BEGIN SELECT RAISE(ABORT, '操作记录只能追加'); END")) &&
           db.exec(QStringLiteral("CREATE TRIGGER \"操作记录_不删\" BEFORE DELETE ON \"操作记录\" "
                                  "BEGIN SELECT RAISE(ABORT, '操作记录只能追加'); END"));
}

// Runs the schema's statements; tables and indexes in the server's types on
// PostgreSQL.
template <size_t N>
bool runAll(Database& db, const char* const (&stmts)[N]) {
    for (const char* s : stmts) {
        const QString sql = QString::fromUtf8(s);
        if (!db.exec(onServer(db) ? serverForm(sql) : sql)) return false;
    }
    return true;
}

// Statements written for one backend alone, run as they are.
template <size_t N>
bool runAsWritten(Database& db, const char* const (&stmts)[N]) {
    for (const char* s : stmts)
        if (!db.exec(QString::fromUtf8(s))) return false;
    return true;
}

// Not yet in a file being upgraded from before version 15.
bool hasBigramIndex(Database& db) {
    const auto n = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                             {QStringLiteral("维修业务检索二字")});
    return n && n->toInt() > 0;
}

bool fillBigramIndex(Database& db) {
    return db.exec(QStringLiteral(
               "INSERT INTO \"维修业务检索二字\" (\"维修业务检索二字\") VALUES ('delete-all')")) &&
           db.exec(QStringLiteral("INSERT INTO \"维修业务检索二字\" (rowid, \"字对\") SELECT "
                                  "\"流水号\", %1 FROM \"维修业务\" AS j")
                       .arg(bigramTokensSql(QStringLiteral("j"))));
}

bool createSearchIndex(Database& db) {
    if (onServer(db)) return runAsWritten(db, kVersion4ServerSearch);
    return runAsWritten(db, kVersion4FileSearch) && rebuildSearchIndex(db);
}

bool createFileChangeTriggers(Database& db) {
    for (const char* s : kVersion5FileTriggers)
        if (!db.exec(fileTriggerForm(QString::fromUtf8(s)))) return false;
    return createChangeTriggers(db);
}

bool createChangeMarks(Database& db) {
    return (onServer(db) ? runAsWritten(db, kVersion5ServerTriggers) && createChangeTriggers(db)
                         : createFileChangeTriggers(db)) &&
           rebuildChangeMarks(db);
}

// Files of version 5 carry the triggers that call rs_now(): they are made
// again with SQLite's own time (a fresh file made them so already).
bool upgradeToVersion6(Database& db, int version) {
    if (!runAll(db, kVersion6)) return false;
    if (onServer(db) || version < 5) return true;
    return runAsWritten(db, kVersion6FileTriggers) && createFileChangeTriggers(db);
}

// The version on a server lives in a table of one row ("版本"); a database
// without that table is empty (version 0) or none of ours, which the
// creation then refuses because its tables exist.
bool writeVersion(Database& db, int version) {
    if (!onServer(db)) return db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    return db.exec(QStringLiteral(
               "CREATE TABLE IF NOT EXISTS \"版本\" (\"version\" INTEGER NOT NULL)")) &&
           db.exec(QStringLiteral("DELETE FROM \"版本\"")) &&
           db.exec(QStringLiteral("INSERT INTO \"版本\" VALUES (?)"), {version});
}

}  // namespace

int schemaVersion(Database& db) {
    if (onServer(db)) {
        const auto exists = db.scalar(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"),
                                      {QStringLiteral("\"版本\"")});
        if (!exists) return -1;
        if (!exists->toBool()) return 0;
        const auto v = db.scalar(QStringLiteral("SELECT max(\"version\") FROM \"版本\""));
        return v && !v->isNull() ? v->toInt() : -1;
    }
    const auto v = db.scalar(QStringLiteral("PRAGMA user_version"));
    return v ? v->toInt() : -1;
}

bool isFileSearchTable(const QString& name) {
    return name.startsWith(QStringLiteral("维修业务检索")) ||
           name.startsWith(QStringLiteral("操作记录检索"));
}

bool ensureSchema(Database& db) {
    const int version = schemaVersion(db);
    if (version < 0 || version > kSchemaVersion) return false;
    if (version == kSchemaVersion) return true;
    Transaction tx(db, "schema upgrade");
    if (!tx.active()) return false;
    if (version < 1 && !(runAll(db, kVersion1) && createNumberMarkTriggers(db))) return false;
    if (version < 2 && !runAll(db, kVersion2)) return false;
    if (version < 3 && !runAll(db, kVersion3)) return false;
    if (version < 4 && !(runAll(db, kVersion4) && createSearchIndex(db))) return false;
    if (version < 5 && !(runAll(db, kVersion5) && createChangeMarks(db))) return false;
    if (version < 6 && !upgradeToVersion6(db, version)) return false;
    if (version < 7 && !runAll(db, kVersion7)) return false;
    if (version < 8 &&
        !(runAll(db, kVersion8) && createLedgerDayTriggers(db) && rebuildLedgerDays(db) &&
          createPickupDayTriggers(db) && rebuildPickupDays(db)))
        return false;
    if (version < 9 && !(runAll(db, kVersion9) && createOperationRecordGuards(db))) return false;
    if (version < 10 &&
        !(onServer(db) ? runAsWritten(db, kVersion10Server) : runAsWritten(db, kVersion10File)))
        return false;
    if (version < 11 && !runAll(db, kVersion11)) return false;
    if (version < 12 && !runAll(db, kVersion12)) return false;
    if (version < 13 && !runAll(db, kVersion13)) return false;
    if (version < 14 && !runAll(db, kVersion14)) return false;
    if (version < 15 && !(onServer(db) ? runAsWritten(db, kVersion15Server)
                                       : createBigramIndex(db) && fillBigramIndex(db)))
        return false;
    if (!writeVersion(db, kSchemaVersion)) return false;
    if (!tx.commit()) return false;
    // An upgraded file holds rows: the planner needs to know their shape.
    if (version > 0) updatePlannerStatistics(db);
    return true;
}

bool rebuildSearchIndex(Database& db) {
    // The server's trigram indexes are part of the table: nothing to refill.
    if (onServer(db)) return true;
    return db.exec(QStringLiteral(
               "INSERT INTO \"维修业务检索\" (\"维修业务检索\") VALUES ('rebuild')")) &&
           (!hasBigramIndex(db) || fillBigramIndex(db));
}

bool rebuildChangeMarks(Database& db) {
    // A job's last change is not known for the history before it was kept:
    // its latest known date stands in (the repair record's save or the
    // pickup stamp 完成时间, else the intake), so that old open jobs show as
    // untouched at once; a job with neither counts from now.
    // (SQLite's max() of two values is the server's greatest().)
    return db.exec(QStringLiteral("DELETE FROM \"业务变更\"")) &&
           db.exec(
               QStringLiteral(
                   "INSERT INTO \"业务变更\" SELECT \"业务编号\", \"维修状态\", "
                   "coalesce(nullif(%1(coalesce(\"完成时间\", ''), coalesce(\"接修日期\", '')), "
                   "''), ?) FROM \"维修业务\"")
                   .arg(onServer(db) ? QStringLiteral("greatest") : QStringLiteral("max")),
               {toDbDateTime(db.clockNow())});
}

bool rebuildLedgerDays(Database& db) {
    const QStringList k = ledgerDayKeys(QStringLiteral("\"日常收支\""), onServer(db));
    return db.exec(QStringLiteral("DELETE FROM \"收支日汇总\"")) &&
           db.exec(QStringLiteral("INSERT INTO \"收支日汇总\" (\"日期\", \"类型\", \"种类\", "
                                  "\"分\", \"行数\") SELECT %1, %2, %3, sum(%4), count(*) FROM "
                                  "\"日常收支\" GROUP BY 1, 2, 3")
                       .arg(k[0], k[1], k[2], k[3]));
}

bool rebuildPickupDays(Database& db) {
    const bool server = onServer(db);
    return db.exec(QStringLiteral("DELETE FROM \"取机日汇总\"")) &&
           db.exec(QStringLiteral(
                       "INSERT INTO \"取机日汇总\" (\"日期\", \"维修人员\", \"台数\", \"收费分\", "
                       "\"成本分\") SELECT coalesce(substr(j.\"完成时间\", 1, 10), ''), "
                       "coalesce(trim(j.\"维修人员\"), ''), count(*), coalesce(sum(%1), 0), "
                       "coalesce(sum(c.\"分\"), 0) FROM \"维修业务\" j LEFT JOIN \"费用\" f ON "
                       "f.\"业务编号\" = j.\"业务编号\" LEFT JOIN (SELECT \"业务编号\", sum(%2) AS "
                       "\"分\" FROM \"检修配件\" GROUP BY \"业务编号\") c ON c.\"业务编号\" = "
                       "j.\"业务编号\" WHERE j.\"维修状态\" = 4 GROUP BY 1, 2")
                       .arg(centsSql(QStringLiteral("f.\"合计\""), server),
                            centsSql(QStringLiteral("\"数量\" * \"进货价\""), server)));
}

bool rebuildDerivedData(Database& db) {
    if (!rebuildSearchIndex(db) || !rebuildChangeMarks(db) || !rebuildLedgerDays(db) ||
        !rebuildPickupDays(db))
        return false;
    updatePlannerStatistics(db);
    return true;
}

void refreshStaleStatistics(Database& db) {
    // The server's autovacuum keeps its statistics current.
    if (onServer(db)) return;
    // The highest row id stands in for the row count: no scan needed.
    const auto rows = db.scalar(QStringLiteral("SELECT max(rowid) FROM \"维修业务\""));
    const qint64 n = rows ? rows->toLongLong() : 0;
    if (n < 1000) return;
    const auto known = db.scalar(QStringLiteral(
        "SELECT CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE tbl = '维修业务' LIMIT 1"));
    const qint64 described = known ? known->toLongLong() : 0;
    if (described * 2 < n || described > n * 2) updatePlannerStatistics(db);
}

void updatePlannerStatistics(Database& db) {
    // Whole-table statistics: a sample of the first rows of each index
    // misjudges the status index, whose first rows are all one state.
    if (!onServer(db)) db.exec(QStringLiteral("PRAGMA analysis_limit = 0"));
    db.exec(QStringLiteral("ANALYZE"));
}

}  // namespace rs
