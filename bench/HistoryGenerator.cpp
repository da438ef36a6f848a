/*
 * Fills the database of a new data folder with an invented ten-year history of a repair shop,
 * drawn from a seeded generator. The catalogues, staff, parts and customers are written first and
 * kept in memory, because jobs and sales then copy names, prices and contact data from them. The
 * history runs day by day, with finished jobs waiting in per-day lists until their handover. All
 * draws share one generator, so adding or removing a draw shifts the values after it. Indexes and
 * triggers are dropped before the load and recreated after the commit, and the derived data is
 * rebuilt last.
 */
#include "HistoryGenerator.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/AppPaths.h"
#include "core/DataFolder.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"

namespace rs::bench {

namespace {

// ---- Deterministic randomness ------------------------------------------------

class Random {
  public:
    explicit Random(quint64 seed) : s_(seed) {}
    quint64 next() {
        // splitmix64: fast, and the same sequence on every machine.
        quint64 z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 <= n < bound
    qint64 below(qint64 bound) { return bound <= 1 ? 0 : qint64(next() % quint64(bound)); }
    // Both ends are included: between(1, 3) draws below(3) and gives 1, 2 or 3. When lo equals hi
    // the result is lo and the generator does not advance.
    qint64 between(qint64 lo, qint64 hi) { return lo + below(hi - lo + 1); }
    // The top 53 bits fill the mantissa of a double exactly, so the result is at least 0 and
    // always below 1. The customer pick relies on that upper limit.
    double unit() { return double(next() >> 11) / double(1ULL << 53); }
    // Always uses one draw, whatever p is; p = 0 is never true and p = 1 always is.
    bool chance(double p) { return unit() < p; }
    template <size_t N>
    const char* pick(const std::array<const char*, N>& a) {
        // Entries are equally likely, so a text listed twice in a pool comes up twice as often.
        // Several pools repeat entries as weights for this reason.
        return a[size_t(below(qint64(N)))];
    }

  private:
    quint64 s_;
};

// ---- Pools of realistic texts --------------------------------------------------

const std::array kSurnames{
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐",   "孙",   "马",  "朱", "胡",
    "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许",   "韩",   "冯",  "邓", "曹",
    "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡", "余",   "杜",   "叶",  "程", "苏",
    "魏", "吕", "丁", "任", "沈", "姚", "卢", "姜", "崔", "钟", "谭",   "陆",   "汪",  "范", "金",
    "石", "廖", "贾", "夏", "韦", "付", "方", "白", "邹", "孟", "熊",   "秦",   "邱",  "江", "尹",
    "薛", "闫", "段", "雷", "侯", "龙", "史", "陶", "黎", "贺", "顾",   "毛",   "郝",  "龚", "邵",
    "万", "钱", "严", "覃", "武", "戴", "莫", "孔", "向", "汤", "欧阳", "司马", "诸葛"};

const std::array kGiven{
    "伟", "芳", "娜", "秀", "英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰",
    "娟", "涛", "明", "超", "兰", "霞", "平", "刚", "桂", "华", "建", "国", "文", "辉", "玲",
    "红", "飞", "鹏", "斌", "波", "宇", "浩", "凯", "健", "俊", "帆", "帅", "旭", "宁", "龙",
    "林", "欢", "阳", "晨", "雪", "琳", "晶", "瑶", "颖", "倩", "婷", "佳", "慧", "梅", "莉",
    "燕", "萍", "云", "莲", "真", "凤", "洁", "琴", "素", "玉", "珍", "春", "菊", "志", "德",
    "福", "生", "荣", "新", "海", "东", "峰", "亮", "成", "金", "永", "晓", "小", "秋", "思",
    "子", "博", "天", "嘉", "欣", "怡", "雨", "梓", "涵", "轩", "宏", "振", "家", "鑫", "丹"};

const std::array kProvinceCities{
    "浙江省杭州市", "浙江省宁波市", "江苏省南京市", "江苏省苏州市", "广东省广州市",
    "广东省深圳市", "山东省济南市", "山东省青岛市", "河南省郑州市", "湖北省武汉市",
    "湖南省长沙市", "四川省成都市", "福建省福州市", "安徽省合肥市", "河北省石家庄市",
    "陕西省西安市", "江西省南昌市", "辽宁省沈阳市", "云南省昆明市", "广西壮族自治区南宁市"};
const std::array kDistricts{"西湖区", "上城区", "拱墅区", "滨江区", "萧山区", "余杭区",
                            "鼓楼区", "玄武区", "天河区", "越秀区", "历下区", "市南区",
                            "金水区", "江汉区", "岳麓区", "武侯区", "高新区", "经开区"};
const std::array kStreets{"文三路", "解放路", "人民路", "中山路", "建设路", "和平路",  "长江路",
                          "黄河路", "新华路", "胜利路", "光明路", "朝阳路", "学院路",  "东风路",
                          "青年路", "复兴路", "延安路", "北京路", "南京路", "迎宾大道"};
// Two of the twelve entries are empty, so about one address in six ends at the house number,
// without building and room.
const std::array kCommunities{"",         "",         "阳光小区", "幸福家园", "翠苑",   "金色家园",
                              "和谐花园", "滨江花园", "新村",     "世纪城",   "锦绣苑", "书香门第"};

// Three digits each; mobile() adds eight more to make eleven.
const std::array kMobilePrefixes{"130", "131", "132", "133", "135", "136", "137", "138",
                                 "139", "150", "151", "152", "155", "156", "157", "158",
                                 "159", "170", "176", "177", "180", "181", "182", "183",
                                 "185", "186", "187", "188", "189", "199"};
const std::array kAreaCodes{"0571", "0574", "025",  "0512", "020",  "0755", "0531", "0532",
                            "0371", "027",  "0731", "028",  "0591", "0551", "0311", "029"};
const std::array kMailHosts{"qq.com", "163.com", "126.com", "sina.com", "139.com"};

const std::array kBrands{"海尔", "美的",   "格力", "长虹", "海信",   "创维",   "TCL",    "康佳",
                         "松下", "索尼",   "三星", "LG",   "西门子", "小天鹅", "奥克斯", "志高",
                         "九阳", "苏泊尔", "方太", "老板", "万和",   "万家乐", "容声",   "新飞"};
// A kind of appliance with the beginnings of its model names. A number is appended on use: the
// catalogue takes 11, 22, 33, 44 and 55, jobs take any from 10 to 99, so many jobs have a model
// the catalogue lacks.
struct Machine {
    const char* name;
    std::array<const char*, 4> models;  // model prefixes
};
const std::array kMachines{Machine{"空调", {"KFR-26GW/", "KFR-35GW/", "KFR-72LW/", "KF-23GW/"}},
                           Machine{"电视机", {"L42F", "LED55K", "32E", "UA55"}},
                           Machine{"冰箱", {"BCD-216", "BCD-539W", "BCD-185", "BCD-458WD"}},
                           Machine{"洗衣机", {"XQB60-", "XQG70-", "TB80-", "XQB75-"}},
                           Machine{"热水器", {"JSQ20-", "ES60H-", "JSQ24-", "F50-"}},
                           Machine{"微波炉", {"M1-L213", "WP800", "MG-2", "NN-GT"}},
                           Machine{"电磁炉", {"C21-", "SK2105", "RT2134", "C22-"}},
                           Machine{"油烟机", {"CXW-200-", "CXW-218-", "JZT-", "CXW-260-"}},
                           Machine{"电饭煲", {"MB-FS40", "CFXB40", "JYF-40", "FS406"}},
                           Machine{"饮水机", {"YR-5", "YLR2-5", "JD-", "YR-16"}}};
// The repeats are weights: three of eight machines come in undamaged. The catalogue insert in
// generateHistory spells out the distinct values, so a new entry must be added there too.
const std::array kCasings{"完好",     "完好",     "完好",   "轻微划痕",
                          "外壳破损", "面板裂纹", "有污渍", "缺螺丝"};
// Weighted like the casings, with its distinct values written out a second time for the catalogue.
const std::array kAccessories{"无",   "无",     "遥控器", "电源线", "遥控器、电源线",
                              "底座", "说明书", "包装箱"};
const std::array kFaults{"不制冷",     "不开机", "无图像", "有声无图", "漏水",     "噪音大",
                         "不脱水",     "不加热", "显示E1", "遥控失灵", "自动关机", "指示灯闪烁",
                         "制热效果差", "进水慢", "漏电",   "异味"};
const std::array kCauses{"电源板损坏", "压缩机电容失效", "缺氟",         "进水阀堵塞",
                         "主板受潮",   "加热管烧断",     "电机轴承磨损", "温控器失灵",
                         "排水泵卡死", "背光灯条损坏"};
const std::array kMeasures{"更换电源板",         "更换压缩机电容", "清洗滤网并加氟", "疏通进水阀",
                           "烘干主板并更换保险", "更换加热管",     "更换电机轴承",   "更换温控器",
                           "更换排水泵",         "更换背光灯条"};
const std::array kIntakeKinds{"用户送修", "用户送修", "用户送修", "上门接机",
                              "上门维修", "上门维修", "安装业务"};
// Three of the eight entries are the same, which gives that kind of warranty 37.5 percent of the
// jobs.
const std::array kWarranties{"待查", "保内",     "保外",     "保外",
                             "保外", "合同保修", "维修保修", "无保修"};
const std::array kPartNames{"电容",   "电阻",   "保险管", "电源板", "主板",     "遥控器",
                            "压缩机", "电机",   "温控器", "传感器", "加热管",   "进水阀",
                            "排水泵", "皮带",   "门封条", "显示屏", "背光灯条", "高压包",
                            "继电器", "变压器", "风扇",   "滤网",   "冷媒",     "铜管",
                            "按键板", "接收头", "电源线", "轴承",   "离合器",   "水位开关"};
const std::array kSuppliers{"华强电子", "宏达配件", "家电配件城", "厂家直供",
                            "联创电器", "顺发五金", "万通电子",   "美佳配件"};
const std::array kTitles{"技术员", "高级技术员", "店长", "前台", "学徒"};
const std::array kVisitForms{"电话回访", "电话回访", "邮件回访", "上门回访"};
// Three of five entries are the good result, so about 60 percent of the recorded visits end well.
const std::array kVisitResults{"满意", "满意", "满意", "一般", "不满意"};
const std::array kExpenses{"房租", "水电费", "电话费", "工具采购", "运输费", "办公用品"};

// ---- Dates -----------------------------------------------------------------

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil(qint64 days, int& y, int& m, int& d) {
    // Moves day 0 to 1 March of year 0. Years then start in March and the leap day is the last day
    // of a year, so it needs no special case below.
    days += 719468;
    // An era is 400 years or 146097 days, after which the calendar repeats. The correction for
    // negative days makes the division round down instead of towards zero.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 doe = days - era * 146097;
    // Year of the era, 0 to 399. The divisions take out the leap days collected so far, so that
    // dividing by 365 does not run ahead.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0. The factor 153/5 reproduces the 31 and 30 day pattern,
    // because five months from March hold 153 days.
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March year before them, hence the added 1. For days = 0:
    // era 4, year of era 369, day of year 306, month index 10, which gives 1 January and 369 +
    // 1600 + 1 = 1970.
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The inverse of civil(): day numbers make the loop over the history and the distances between
// dates plain integer arithmetic.
qint64 epochDays(const QDate& d) { return d.toJulianDay() - QDate(1970, 1, 1).toJulianDay(); }

// Expects 0 to 86399 seconds: 45296 becomes 12:34:56. Callers pass 0 where only the day counts.
// The fixed width makes the texts sort in order of time.
std::string isoDateTime(qint64 days, int secondsOfDay) {
    int y, m, d;
    civil(days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, secondsOfDay / 3600,
                  secondsOfDay / 60 % 60, secondsOfDay % 60);
    return buf;
}

// Month and day are not padded here, unlike in isoDateTime: 5 March ends in "-3-5". The numbers of
// the ledger entries for jobs are built from this form.
std::string dateKey(qint64 days) {
    int y, m, d;
    civil(days, y, m, d);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d-%d-%d", y, m, d);
    return buf;
}

// ---- SQLite helpers --------------------------------------------------------

class Statement {
  public:
    // A prepared insert that is reused for many rows. The bind calls fill the placeholders from
    // left to right and can be chained, then run() writes the row and starts over at the first
    // placeholder. Each placeholder needs its call, in the order of the column list, since a
    // skipped one would shift the values after it.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // A statement that cannot be prepared stays null, which ok() reports; the destructor may
        // still finalize it, as SQLite ignores null there.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    bool ok() const { return stmt_ != nullptr; }
    Statement& text(const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so temporaries such as the result
        // of isoDateTime() can be passed.
        sqlite3_bind_text(stmt_, ++col_, s.data(), int(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& text(const char* s) {
        // SQLITE_STATIC keeps only the pointer, which saves a copy. The characters must stay alive
        // and unchanged until run(); literals, pool entries and local buffers filled just before
        // the insert meet this.
        sqlite3_bind_text(stmt_, ++col_, s, -1, SQLITE_STATIC);
        return *this;
    }
    Statement& integer(qint64 v) {
        sqlite3_bind_int64(stmt_, ++col_, v);
        return *this;
    }
    Statement& real(double v) {
        sqlite3_bind_double(stmt_, ++col_, v);
        return *this;
    }
    // Takes up a placeholder like the other bind calls, so the following values stay in their
    // columns.
    Statement& null() {
        sqlite3_bind_null(stmt_, ++col_);
        return *this;
    }
    bool run() {
        // Only SQLITE_DONE counts as success, so this class suits statements that return no rows.
        // The code is saved first because the statement is reset in either case.
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        // Drops the pointers bound with SQLITE_STATIC, so that none of them is still held when the
        // caller's buffer changes or goes away.
        sqlite3_clear_bindings(stmt_);
        col_ = 0;
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db_));
            return false;
        }
        return true;
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    // The last placeholder filled. SQLite counts them from 1, so the bind calls increment before
    // use.
    int col_ = 0;
};

// Runs SQL that needs no values and whose rows, if there are any, can be ignored. The message is
// allocated by SQLite and must go back through sqlite3_free.
bool execSql(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Rounds to two decimals by adding half a cent and cutting off: 12.346 gives 1235.1, then 1235,
// then 12.35. This is right for amounts from zero up, which is what the callers pass, as parts are
// sold above their purchase price.
double money(double v) { return double(qint64(v * 100 + 0.5)) / 100; }

// ---- The people and things of the shop ------------------------------------

struct Person {
    // An empty phone or email means that the person has none; person() always fills in the mobile
    // number and the address.
    std::string name, phone, mobile, email, address;
    int sex = 0;
};

// An in-memory copy of a stock row, from which jobs and sales take name, model and both prices
// without querying the database.
struct Part {
    qint64 number;
    std::string name, model, supplier;
    double purchase, sale;
};

class Shop {
  public:
    // The scale is kept by reference, so it must outlive the shop; generateHistory passes its own
    // local copy.
    Shop(const HistoryScale& s) : scale_(s), rnd_(s.seed) {}

    // One or two given characters follow the surname, two in 70 percent of cases. Names can
    // repeat; the staff loop, which needs them distinct, checks for that itself.
    std::string personName() {
        std::string n = rnd_.pick(kSurnames);
        n += rnd_.pick(kGiven);
        if (rnd_.chance(0.7)) n += rnd_.pick(kGiven);
        return n;
    }
    // The tail is padded with zeros to eight digits, so a draw of 42 gives 00000042 and the length
    // is constant.
    std::string mobile() {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s%08lld", rnd_.pick(kMobilePrefixes),
                      (long long)rnd_.below(100000000));
        return buf;
    }
    std::string landline() {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%s-%lld", rnd_.pick(kAreaCodes),
                      (long long)rnd_.between(20000000, 89999999));
        return buf;
    }
    std::string address() {
        std::string a = rnd_.pick(kProvinceCities);
        a += rnd_.pick(kDistricts);
        a += rnd_.pick(kStreets);
        a += std::to_string(rnd_.between(1, 999)) + "号";
        const char* c = rnd_.pick(kCommunities);
        // The room number is the floor followed by a two-digit flat: floor 12 and flat 4 become
        // 1204.
        if (*c) {
            a += c;
            a += std::to_string(rnd_.between(1, 30)) + "幢" + std::to_string(rnd_.between(1, 28)) +
                 std::to_string(rnd_.between(1, 4)).insert(0, "0") + "室";
        }
        return a;
    }
    std::string email() {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
        std::string e;
        const int n = int(rnd_.between(4, 9));
        for (int i = 0; i < n; ++i) e += letters[rnd_.below(26)];
        e += std::to_string(rnd_.below(1000)) + "@" + rnd_.pick(kMailHosts);
        return e;
    }
    std::string serial() {
        static const char chars[] = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
        std::string s = "SN";
        for (int i = 0; i < 12; ++i) s += chars[rnd_.below(34)];
        return s;
    }
    // About 30 percent get a landline and 20 percent an email address. The number of draws
    // therefore differs from person to person.
    Person person() {
        Person p;
        p.name = personName();
        p.sex = int(rnd_.below(2));
        p.mobile = mobile();
        if (rnd_.chance(0.3)) p.phone = landline();
        if (rnd_.chance(0.2)) p.email = email();
        p.address = address();
        return p;
    }

    const HistoryScale& scale_;
    // Public so that generateHistory draws from the same sequence as the methods here, instead of
    // running a second generator beside it.
    Random rnd_;
};

}  // namespace

// Sets only the number of jobs. Part and customer counts of zero or less are worked out from it in
// generateHistory.
HistoryScale HistoryScale::forJobs(qint64 jobs) {
    HistoryScale s;
    s.jobs = jobs;
    return s;
}

// The data folder below programDir must not exist yet. On failure the result carries an error text
// and ok is not set. Files written up to then stay on disk, so another try needs another
// directory.
GeneratedHistory generateHistory(const QString& programDir, const HistoryScale& wanted) {
    GeneratedHistory out;
    QElapsedTimer timer;
    timer.start();
    qint64 lastPhase = 0;
    // Only the presence of the variable matters, not its value.
    const bool verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
    // Prints the time since the previous call, so each label names the work that has just ended,
    // not what comes next.
    auto phase = [&](const char* what) {
        if (verbose)
            std::fprintf(stderr, "  %-30s %6.1f s\n", what,
                         double(timer.elapsed() - lastPhase) / 1000);
        lastPhase = timer.elapsed();
    };
    // A copy, because missing counts are filled in here and the caller's scale is const.
    HistoryScale scale = wanted;
    // One part for ten jobs within limits: 50,000 jobs give 5,000 parts, while 300 jobs would give
    // 30 and are raised to 100.
    if (scale.parts <= 0) scale.parts = std::clamp<qint64>(scale.jobs / 10, 100, 100000);
    // One customer for five jobs: 50,000 jobs give 10,000, and from a million jobs on it stays at
    // 200,000. The count is above zero after this line, which the pick of a customer needs.
    if (scale.customers <= 0) scale.customers = std::clamp<qint64>(scale.jobs / 5, 200, 200000);

    QDir().mkpath(programDir);
    const AppPaths paths(programDir);
    // Stops before anything is written into an existing data folder, so real or earlier data is
    // not mixed with invented rows.
    if (QDir(paths.dataDir()).exists()) {
        out.error = QStringLiteral("the data folder exists already");
        return out;
    }
    if (!prepareDataFolder(paths)) {
        out.error = QStringLiteral("cannot create the data folder");
        return out;
    }

    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE: the file has to be there already from prepareDataFolder,
    // and a missing one is an error instead of an empty database without tables.
    if (sqlite3_open_v2(paths.databaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        out.error = QStringLiteral("cannot open the database");
        // SQLite usually hands out a handle even when opening fails, and that handle has to be
        // released too.
        sqlite3_close(db);
        return out;
    }
    // Ends the generation with the step's name and SQLite's last message. The message belongs to
    // the connection, so it is read before the close.
    auto fail = [&](const char* what) {
        out.error =
            QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return out;
    };

    // A bulk load: no journal, no syncs, the indexes and triggers built once
    // at the end instead of row by row.
    execSql(db, "PRAGMA journal_mode=OFF");
    // Without journal and syncs a failed load cannot be rolled back and a crash may ruin the file.
    // That is acceptable for data that can be generated again.
    execSql(db, "PRAGMA synchronous=OFF");
    // A negative size is in KiB, so this is a page cache of 256 MiB.
    execSql(db, "PRAGMA cache_size=-262144");
    // Lets SQLite use helper threads for large sorts, such as those that build the indexes at the
    // end.
    execSql(db, "PRAGMA threads=2");
    // The first string holds type and quoted name, ready to follow DROP; the second is the
    // original CREATE statement.
    std::vector<std::pair<std::string, std::string>> deferred;  // name, sql
    {
        sqlite3_stmt* st = nullptr;
        // Indexes that SQLite made itself for UNIQUE and PRIMARY KEY have no SQL text and cannot
        // be dropped. They are skipped here and go on checking rows during the load. Sorting by
        // type puts the indexes before the triggers.
        sqlite3_prepare_v2(db,
                           "SELECT type, name, sql FROM sqlite_master WHERE type IN "
                           "('index', 'trigger') AND sql IS NOT NULL ORDER BY type",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            deferred.emplace_back(
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " \"" +
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "\"",
                reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        // The query must be finished before the drops, because SQLite refuses to drop while a read
        // on the same connection is still open.
        sqlite3_finalize(st);
    }
    for (const auto& [name, sql] : deferred)
        if (!execSql(db, "DROP " + name)) return fail("drop");
    // One transaction for all rows; otherwise each insert would be a transaction of its own, which
    // is far slower.
    if (!execSql(db, "BEGIN")) return fail("begin");

    Shop shop(scale);
    // The same generator under a short name, not a copy; a copy would repeat the draws made inside
    // Shop.
    Random& rnd = shop.rnd_;

    // Presets and catalogues.
    {
        Statement brand(db, "INSERT INTO \"品牌\" VALUES (?)");
        for (const char* b : kBrands) brand.text(b).run();
        Statement casing(db, "INSERT INTO \"外观\" VALUES (?)");
        // The distinct values, since kCasings repeats one of them as a weight.
        for (const char* c : {"完好", "轻微划痕", "外壳破损", "面板裂纹", "有污渍", "缺螺丝"})
            casing.text(c).run();
        Statement acc(db, "INSERT INTO \"附件\" VALUES (?)");
        for (const char* a :
             {"无", "遥控器", "电源线", "遥控器、电源线", "底座", "说明书", "包装箱"})
            acc.text(a).run();
        Statement title(db, "INSERT INTO \"职务\" VALUES (?, ?)");
        double pay = 3000;
        // The raise comes before the bind, so the first title gets 3500 and the fifth 5500.
        for (const char* t : kTitles) title.text(t).real(pay += 500).run();
        // Both kinds of text share one table, and the first column tells them apart.
        Statement fault(db, "INSERT INTO \"故障\" VALUES (?, ?)");
        for (const char* f : kFaults) fault.text("故障").text(f).run();
        for (const char* m : kMeasures) fault.text("原因").text(m).run();
        Statement supplier(db, "INSERT INTO \"进货商\" VALUES (?)");
        for (const char* s : kSuppliers) supplier.text(s).run();
        Statement partName(db, "INSERT INTO \"配件\" VALUES (?)");
        for (const char* p : kPartNames) partName.text(p).run();
        Statement machine(db, "INSERT INTO \"家电\" VALUES (?)");
        Statement machineModel(db, "INSERT INTO \"家电型号\" VALUES (?, ?)");
        for (const Machine& m : kMachines) {
            machine.text(m.name).run();
            for (const char* model : m.models)
                for (int k = 1; k <= 5; ++k)
                    machineModel.text(m.name)
                        .text(std::string(model) + std::to_string(k * 11))
                        .run();
        }
    }

    // Staff.
    std::vector<std::string> staff;
    {
        Statement st(db,
                     "INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\", \"年龄\", \"性别\", "
                     "\"职务\", \"电话\", \"手机\", \"电子邮件\", \"学历\", \"身份证\", \"地址\", "
                     "\"备注\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Numbers start at 1, so the count is also the highest number, which is stored as a mark
        // at the end. At least one employee is required, because jobs and sales pick from this
        // list without testing whether it is empty.
        for (int i = 1; i <= scale.staff; ++i) {
            std::string name;
            // Draws again until the name is new. Jobs, sales and ledger entries refer to staff by
            // name, so two equal names could not be told apart.
            do name = shop.personName();
            while (std::find(staff.begin(), staff.end(), name) != staff.end());
            staff.push_back(name);
            // Only the contact data of this person is used; the name is the one found by the loop
            // above.
            const Person p = shop.person();
            char id[24];
            // Eighteen digits with a birth date inside. The day stops at 28 so that it exists in
            // every month.
            std::snprintf(id, sizeof id, "3301%02lld19%02lld%02lld%02lld%04lld",
                          (long long)rnd.between(1, 99), (long long)rnd.between(60, 99),
                          (long long)rnd.between(1, 12), (long long)rnd.between(1, 28),
                          (long long)rnd.below(10000));
            st.integer(i)
                .text(name)
                .text(std::to_string(rnd.between(18, 55)))
                .integer(rnd.below(2))
                .integer(rnd.below(qint64(kTitles.size())))
                .text(p.phone)
                .text(p.mobile)
                .text(p.email)
                .integer(rnd.below(6))
                .text(id)
                .text(p.address)
                .text("");
            if (!st.run()) return fail("staff");
        }
    }

    // Parts in stock; the models catalogue lists each part's model.
    std::vector<Part> parts;
    parts.reserve(size_t(scale.parts));
    {
        Statement part(db,
                       "INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", \"型号\", \"警戒线\", "
                       "\"数量\", \"进货价\", \"销售价\", \"进货商\") VALUES (?, ?, ?, ?, ?, ?, "
                       "?, ?)");
        // A pair of name and model that is already listed is passed over without an error.
        Statement model(db, "INSERT OR IGNORE INTO \"型号\" VALUES (?, ?)");
        for (qint64 i = 1; i <= scale.parts; ++i) {
            Part p;
            p.number = i;
            p.name = kPartNames[size_t(rnd.below(qint64(kPartNames.size())))];
            // Unique (名称, 型号): the part number makes the model unique.
            char buf[40];
            // Each part has its own block of seven numbers: part 1 gets 7 to 13, part 2 gets 14 to
            // 20. The models differ even if the two letters are the same.
            std::snprintf(buf, sizeof buf, "%c%c-%lld", char('A' + rnd.below(26)),
                          char('A' + rnd.below(26)), (long long)(i * 7 + rnd.below(7)));
            p.model = buf;
            p.supplier = kSuppliers[size_t(rnd.below(qint64(kSuppliers.size())))];
            // From 1 to 301, and the sale price on the next line is 1.2 to 2 times that, so parts
            // bring a profit.
            p.purchase = money(1 + rnd.unit() * 300);
            p.sale = money(p.purchase * (1.2 + rnd.unit() * 0.8));
            // With a warning line of 5, a short part gets -1 to 4 and the others 5 to 200. With a
            // line of 0 a short part can only get -1.
            const qint64 warning = rnd.between(0, 10);
            // About one part in fifty is below its warning line.
            const qint64 quantity =
                rnd.chance(0.02) ? rnd.below(warning + 1) - 1 : rnd.between(warning, 200);
            part.integer(p.number)
                .text(p.name)
                .text(p.model)
                .integer(warning)
                .integer(quantity)
                .real(p.purchase)
                .real(p.sale)
                .text(p.supplier);
            if (!part.run()) return fail("parts");
            model.text(p.name).text(p.model).run();
            // Moved only after both inserts have run. The part with number i is at index i - 1.
            parts.push_back(std::move(p));
        }
    }

    // Customers; jobs and sales copy their contact data.
    std::vector<Person> customers;
    customers.reserve(size_t(scale.customers));
    {
        Statement st(db,
                     "INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\", \"性别\", \"电话\", "
                     "\"手机\", \"电子邮件\", \"地址\", \"备注\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (qint64 i = 1; i <= scale.customers; ++i) {
            Person p = shop.person();
            st.integer(i)
                .text(p.name)
                .integer(p.sex)
                .text(p.phone)
                .text(p.mobile)
                .text(p.email)
                .text(p.address)
                .text(rnd.chance(0.05) ? "老客户" : "");
            if (!st.run()) return fail("customers");
            customers.push_back(std::move(p));
        }
    }
    // Regular customers come back: a skewed pick.
    auto customer = [&]() -> const Person& {
        // Squaring pulls the pick towards the front: with 1000 customers, u = 0.5 gives index 250,
        // so half of the picks fall on the first quarter. The remainder keeps the index inside the
        // list.
        const double u = rnd.unit();
        return customers[size_t(double(customers.size()) * u * u) % customers.size()];
    };

    Statement job(db,
                  "INSERT INTO \"维修业务\" (\"业务编号\", \"接修类型\", \"接修日期\", "
                  "\"预约时间\", \"客户名称\", \"联系电话\", \"手机\", \"电子邮件\", \"地址\", "
                  "\"维修品牌\", \"维修机器\", \"维修型号\", \"机器外观\", \"随机附件\", "
                  "\"报修故障\", \"保修类型\", \"维修人员\", \"序列号\", \"维修状态\", "
                  "\"购机时间\", \"厂家单号\", \"完成时间\", \"故障原因\") VALUES (?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement quote(db,
                    "INSERT INTO \"费用\" (\"业务编号\", \"配件费用\", \"维修费\", \"服务费\", "
                    "\"合计\", \"费用说明\") VALUES (?, ?, ?, ?, ?, ?)");
    Statement used(db,
                   "INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", \"名称\", \"型号\", "
                   "\"数量\", \"价格\", \"总汇\", \"进货价\", \"已扣数量\") VALUES (?, ?, ?, ?, "
                   "?, ?, ?, ?, ?)");
    Statement visit(db,
                    "INSERT INTO \"回访\" (\"业务编号\", \"回访形式\", \"回访人\", \"回访结果\", "
                    "\"备注\") VALUES (?, ?, ?, ?, ?)");
    Statement ledger(db,
                     "INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"客户\", "
                     "\"金额\", \"备注\", \"收入类型\", \"收入编号\", \"员工\", \"是否结算\") "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement sale(db,
                   "INSERT INTO \"销售管理\" (\"单据编号\", \"单据日期\", \"经手人\", \"客户\", "
                   "\"电话\", \"地址\", \"结账\") VALUES (?, ?, ?, ?, ?, ?, ?)");
    Statement saleLine(
        db,
        "INSERT INTO \"销售配件\" (\"单据编号\", \"名称\", \"型号\", \"数量\", "
        "\"单价\", \"总价\", \"进货价\", \"配件编号\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Checked together before the long loop, so that a column missing from the schema is reported
    // at once.
    for (Statement* s : {&job, &quote, &used, &visit, &ledger, &sale, &saleLine})
        if (!s->ok()) return fail("prepare");

    // Ten years of days; each day's intake in order, then the day's pickups,
    // sales and month-end bookings, so that every list's insertion order is
    // the order of time.
    const qint64 lastDay = epochDays(scale.today);
    // Ten years back plus one day, so the same calendar day is not counted at both ends. The first
    // and last day both belong to the history.
    const qint64 firstDay = epochDays(scale.today.addYears(-10)) + 1;
    const qint64 days = lastDay - firstDay + 1;
    // The last settlement: the end of the previous month.
    const qint64 settledUntil = epochDays(QDate(scale.today.year(), scale.today.month(), 1)) - 1;
    // What is needed on the day of the handover. It is kept here because the job is drawn up to
    // seven days earlier, while the ledger is written in order of days.
    struct Pickup {
        qint64 number;
        qint64 day;
        int second;
        std::string customer, technician;
        double amount;
    };
    // One list for each day, indexed by the distance from firstDay.
    std::vector<std::vector<Pickup>> pickups(size_t(days) + 8);
    // One sale for every 20 jobs, spread evenly. With 36,500 jobs over 3,650 days this is 0.5, and
    // salesDue carries the fraction on, so a sale falls on every second day.
    const double salesPerDay = double(scale.jobs) / 20.0 / double(days);
    double salesDue = 0;
    // The number of the last job. It runs ahead of the count of jobs because of the gaps, so the
    // two cannot stand in for each other.
    qint64 number = 0, saleSerial = 0;
    qint64 next = 1;  // next job of the history to register
    std::string empty;

    for (qint64 day = firstDay; day <= lastDay; ++day) {
        const qint64 dayIndex = day - firstDay;
        // The total due by the end of this day. Ten jobs over four days give 2, 5, 7 and 10, thus
        // 2, 3, 2 and 3 a day. Rounding errors do not add up, and the last day ends exactly at
        // scale.jobs.
        const qint64 upTo = (dayIndex + 1) * scale.jobs / days;
        const qint64 todays = upTo - next + 1;
        for (qint64 k = 0; k < todays; ++k, ++next) {
            // A cancelled job leaves a gap in the numbers now and then.
            number += rnd.chance(0.003) ? 2 : 1;
            // Spreads the intake over the ten hours from 8:00, plus up to 59 seconds: the second
            // of four jobs comes at 10:30. Up to 600 jobs a day the steps are at least a minute,
            // so the times keep rising with the job numbers.
            const int second =
                int(8 * 3600 + (10 * 3600) * k / std::max<qint64>(todays, 1) + rnd.below(60));
            const Person& c = customer();
            const Machine& m = kMachines[size_t(rnd.below(qint64(kMachines.size())))];
            std::string model = m.models[size_t(rnd.below(4))];
            model += std::to_string(rnd.between(10, 99));
            const std::string technician = staff[size_t(rnd.below(qint64(staff.size())))];
            const qint64 appointmentDay = day + rnd.between(0, 3);
            const qint64 doneDay = day + rnd.between(0, 7);
            // Status 4 means handed back. A job whose end would lie after today gets 0 to 3
            // instead and is still open.
            int status = 4;
            if (doneDay > lastDay)
                status = int(rnd.below(4));
            else if (rnd.chance(0.0005))
                status = int(rnd.below(4));  // forgotten on the shelf
            // A pickup always stores the quote it confirmed.
            const bool hasQuote = (status != 0 && rnd.chance(0.95)) || status == 4;
            // Between 9:00 and just before 18:00.
            const int doneSecond = int(9 * 3600 + rnd.below(9 * 3600));

            job.integer(number)
                .text(rnd.pick(kIntakeKinds))
                .text(isoDateTime(day, second))
                .text(isoDateTime(appointmentDay, int(9 * 3600 + rnd.below(8) * 3600)))
                .text(c.name)
                .text(c.mobile)
                .text(c.phone)
                .text(c.email)
                .text(c.address)
                .text(rnd.pick(kBrands))
                .text(m.name)
                .text(model)
                .text(rnd.pick(kCasings))
                .text(rnd.pick(kAccessories))
                .text(rnd.pick(kFaults))
                .text(rnd.pick(kWarranties))
                .text(technician)
                .text(shop.serial())
                .integer(status)
                .text(isoDateTime(day - rnd.between(30, 2000), 0));
            // One job in ten carries a number from the manufacturer; the others store an empty
            // text, not NULL.
            if (rnd.chance(0.1))
                job.text("CJ" + std::to_string(rnd.between(100000, 999999)));
            else
                job.text(empty);
            // An open job with a quote also gets a completion time. Its planned day may lie in the
            // future, so it is cut back to today.
            if (status == 4 || hasQuote)
                job.text(isoDateTime(std::min(doneDay, lastDay), doneSecond));
            else
                job.null();
            // Status 0 has no finding yet. Cause and measure are drawn separately, so they need
            // not belong together.
            job.text(status == 0 ? ""
                                 : std::string(rnd.pick(kCauses)) + "，" + rnd.pick(kMeasures));
            if (!job.run()) return fail("jobs");
            ++out.jobs;

            double partsTotal = 0, partsProfit = 0;
            if (status != 0 && rnd.chance(0.6)) {
                const int n = int(rnd.between(1, 3));
                // The parts already on this job. A part drawn twice is skipped, not replaced, so a
                // job may end up with fewer lines than n. Part numbers start at 1, so -1 matches
                // none.
                qint64 chosen[3] = {-1, -1, -1};
                for (int j = 0; j < n; ++j) {
                    const Part& p = parts[size_t(rnd.below(qint64(parts.size())))];
                    if (std::find(chosen, chosen + 3, p.number) != chosen + 3) continue;
                    chosen[j] = p.number;
                    const double qty = double(rnd.between(1, 2));
                    const double total = money(qty * p.sale);
                    partsTotal += total;
                    // The margin over the purchase price, which goes into the income of the job;
                    // the quote uses the full sale total instead.
                    partsProfit += total - qty * p.purchase;
                    // The last column is the quantity taken from stock: all of it once the job is
                    // handed back, otherwise 0. The stock rows written earlier are not changed.
                    used.integer(number)
                        .integer(p.number)
                        .text(p.name)
                        .text(p.model)
                        .real(qty)
                        .real(p.sale)
                        .real(total)
                        .real(p.purchase)
                        .real(status == 4 ? qty : 0);
                    if (!used.run()) return fail("parts used");
                    ++out.usedParts;
                }
            }
            // 20 to 300 in steps of ten; the service fee on the next line is 0 to 50.
            const double repairFee = double(rnd.between(2, 30) * 10);
            const double serviceFee = double(rnd.below(6) * 10);
            if (hasQuote) {
                quote.integer(number)
                    .real(money(partsTotal))
                    .real(repairFee)
                    .real(serviceFee)
                    .real(money(partsTotal + repairFee + serviceFee))
                    .text(rnd.chance(0.1) ? "含上门费" : "");
                if (!quote.run()) return fail("quotes");
                ++out.quotes;
            }
            // Status 4 implies a day no later than today, so the index stays inside the history.
            // The income is both fees plus the margin on parts: with fees of 50 and a part bought
            // at 60 and sold at 100, the quote says 150 but 90 is booked.
            if (status == 4)
                pickups[size_t(doneDay - firstDay)].push_back(
                    {number, doneDay, doneSecond, c.name, technician,
                     money(repairFee + serviceFee + partsProfit)});
        }

        // The machines handed back today: income, follow-up.
        for (const Pickup& p : pickups[size_t(dayIndex)]) {
            const std::string no = std::to_string(p.number);
            // The job number at the end keeps these entries apart when several machines are handed
            // back on one day.
            ledger.text("RC-" + dateKey(p.day) + "YW-" + no)
                .text(isoDateTime(p.day, 0))
                .integer(0)
                .text(p.customer)
                .real(p.amount)
                .text("维修业务")
                .text("维修业务")
                .text(no)
                .text(p.technician)
                .integer(p.day <= settledUntil ? -1 : 0);
            if (!ledger.run()) return fail("ledger");
            ++out.ledger;
            if (rnd.chance(0.5))
                visit.integer(p.number)
                    .text(rnd.pick(kVisitForms))
                    .text(staff[size_t(rnd.below(qint64(staff.size())))])
                    .text(rnd.pick(kVisitResults))
                    .text("");
            else
                visit.integer(p.number).null().null().null().null();
            if (!visit.run()) return fail("follow-ups");
            ++out.followUps;
        }
        pickups[size_t(dayIndex)].clear();
        // clear() alone keeps the memory. Releasing it leaves only the lists of the coming days in
        // memory during a long run.
        pickups[size_t(dayIndex)].shrink_to_fit();

        // Counter sales.
        for (salesDue += salesPerDay; salesDue >= 1; salesDue -= 1) {
            const Person& c = customer();
            int y, mo, d;
            civil(day, y, mo, d);
            char docNo[40];
            // The serial runs on across the days, and the remainder holds it to six digits, so the
            // number keeps its fixed length.
            std::snprintf(docNo, sizeof docNo, "XS-%04d%02d%02d%06lld", y, mo, d,
                          (long long)++saleSerial % 1000000);
            const std::string seller = staff[size_t(rnd.below(qint64(staff.size())))];
            sale.text(docNo)
                .text(isoDateTime(day, 0))
                .text(seller)
                .text(c.name)
                .text(c.mobile)
                .text(c.address)
                .integer(rnd.chance(0.1) ? 1 : 0);
            if (!sale.run()) return fail("sales");
            ++out.sales;
            // Mostly a few lines; now and then a long one.
            const int lines = rnd.chance(0.02) ? 20 : int(rnd.between(1, 4));
            double profit = 0;
            for (int l = 0; l < lines; ++l) {
                const Part& p = parts[size_t(rnd.below(qint64(parts.size())))];
                const double qty = double(rnd.between(1, 5));
                saleLine.text(docNo)
                    .text(p.name)
                    .text(p.model)
                    .real(qty)
                    .real(p.sale)
                    .real(money(qty * p.sale))
                    .real(p.purchase)
                    .integer(p.number);
                if (!saleLine.run()) return fail("sale lines");
                ++out.saleLines;
                // Summed without rounding and rounded once for the ledger, so the cents lost on
                // single lines do not add up.
                profit += qty * (p.sale - p.purchase);
            }
            // Skips the three characters "XS-", so the ledger entry has the same date and serial
            // as the sale, behind "RC-".
            ledger.text(std::string("RC-") + (docNo + 3))
                .text(isoDateTime(day, 0))
                .integer(0)
                .text(c.name)
                .real(money(profit))
                .text("配件销售")
                .text("销售业务")
                .text(docNo)
                .text(seller)
                .integer(day <= settledUntil ? -1 : 0);
            if (!ledger.run()) return fail("ledger");
            ++out.ledger;
        }

        // Month end: wages and the shop's running costs.
        int y, mo, d, ny, nmo, nd;
        civil(day, y, mo, d);
        civil(day + 1, ny, nmo, nd);
        // A day is the last of its month if the next day is in another one, which needs no table
        // of month lengths. If today is in mid-month, the current month has no wages or running
        // costs yet.
        if (nmo != mo) {
            char no[40];
            std::snprintf(no, sizeof no, "RC-%d-%d-%dGZ", y, mo, d);
            // Money going out has 1 in the third column, where income has 0. The wages are 4200
            // for each employee, so 21,000 for five.
            ledger.text(no)
                .text(isoDateTime(day, 0))
                .integer(1)
                .text("全体员工")
                .real(double(scale.staff) * 4200)
                .text("工资结算")
                .text("工资支出")
                .text("")
                .text("")
                .integer(0);
            if (!ledger.run()) return fail("ledger");
            ++out.ledger;
            for (const char* e : kExpenses) {
                // The buffer is used again for each expense. This works because run() has written
                // the previous row and dropped its pointer to the buffer.
                std::snprintf(no, sizeof no, "RC-%d-%d-%d%03lld", y, mo, d,
                              (long long)rnd.below(1000));
                ledger.text(no)
                    .text(isoDateTime(day, 0))
                    .integer(1)
                    .text("")
                    .real(money(100 + rnd.unit() * 3000))
                    .text(e)
                    .text("")
                    .text("")
                    .text("")
                    .integer(0);
                if (!ledger.run()) return fail("ledger");
                ++out.ledger;
            }
        }
    }

    // The marks of handed-out numbers, which the triggers would have kept.
    {
        // For jobs this is the last number given out, gaps included. The other three tables were
        // numbered from 1 without gaps, so their counts serve.
        Statement mark(db, "INSERT OR REPLACE INTO \"编号水位\" VALUES (?, ?)");
        mark.text("维修业务").integer(number).run();
        mark.text("配件管理").integer(scale.parts).run();
        mark.text("客户管理").integer(scale.customers).run();
        mark.text("员工管理").integer(scale.staff).run();
    }
    if (!execSql(db, "COMMIT")) return fail("commit");
    phase("rows");
    // In the order they were read, indexes first. The triggers come back only now, after the rows
    // and marks are stored, so they do not fire for any of them.
    for (const auto& [name, sql] : deferred)
        if (!execSql(db, sql)) return fail("recreate");
    phase("indexes and triggers");
    out.parts = scale.parts;
    out.customers = scale.customers;
    sqlite3_close(db);

    // What the schema derives from the business rows, and the statistics.
    {
        // Uses the program's own Database class in place of the raw handle. The inner block closes
        // it before the last time is taken.
        Database qdb;
        if (!qdb.open(paths.databaseFile()) || !rebuildDerivedData(qdb)) {
            out.error = QStringLiteral("cannot rebuild the derived data");
            return out;
        }
    }
    phase("search index and statistics");
    out.seconds = double(timer.elapsed()) / 1000.0;
    // Set only here, after each step has succeeded, so callers can rely on it alone.
    out.ok = true;
    return out;
}

}  // namespace rs::bench
