#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>

namespace rs {

// Job states as stored in 维修业务.维修状态.
enum JobStatus : int {
    kUnknownStatus = -1,  // a stored value outside 0–4, or none
    kWaiting = 0,         // 等待处理
    kInProgress = 1,      // 正在处理
    kDispatched = 2,      // 已派工
    kAwaitingPickup = 3,  // 等待取机
    kFinished = 4,        // 已完成
};

// One row of 维修业务.
struct Job {
    qint64 number = 0;       // 业务编号, shown as YW-n
    QString intakeKind;      // 接修类型
    QDateTime intakeTime;    // 接修日期
    QDateTime appointment;   // 预约时间
    QString customer;        // 客户名称
    QString phone;           // 联系电话
    QString mobile;          // 手机
    QString email;           // 电子邮件
    QString address;         // 地址
    QString brand;           // 维修品牌
    QString machine;         // 维修机器
    QString model;           // 维修型号
    QString casing;          // 机器外观
    QString accessories;     // 随机附件
    QString fault;           // 报修故障
    QString warranty;        // 保修类型
    QString technician;      // 维修人员
    QString serial;          // 序列号
    int status = kWaiting;   // 维修状态
    QDate purchaseDate;      // 购机时间
    QString makerOrderNo;    // 厂家单号
    QDateTime completed;     // 完成时间
    QString repairMeasures;  // 故障原因
};

// The items of the warranty-type boxes: 待查, 保内, 保外, 合同保修, 维修保修, 无保修.
QStringList warrantyTypes();
// The items of the intake-kind box: 用户送修, 上门接机, 上门维修, 安装业务.
QStringList intakeKinds();

// The status a stored 维修状态 stands for (kUnknownStatus outside 0–4).
JobStatus jobStatusOf(const QVariant& stored);
// 等待处理 … 已完成; empty for a value outside 0–4.
QString jobStatusText(int status);
// "YW-15"
QString jobNumberText(qint64 number);
// The stored number of a shown job number: the text without its first three
// characters, which must then be a whole number.
std::optional<qint64> jobNumberFromText(const QString& shown);

// A time typed as hours:minutes. Every blank (ASCII and full-width) is
// removed first, so "9 : 05" reads as 09:05; hours 0–23, minutes 0–59.
std::optional<QTime> parseClockText(const QString& text);
// Hours and minutes without leading zeros: 9:05 gives "9:5".
QString clockText(const QTime& time);

}  // namespace rs
