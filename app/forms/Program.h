#pragma once

#include "lib/ShownNotices.h"
#include "platform/report/ReportFileRecorder.h"
#include "reports/forms/ReportContext.h"

#include <memory>

namespace qpn {

class OnlineServices;
class SchemaMaker;
class StartUp;
class TDM;
class TMain;
class TPassChk;
class Tkoushin;
class TWebview;
class UpdateCheck;

// The program's long-lived objects, created in their fixed order (main
// window first, so it is the main form) and wired together.
class Program
{
public:
    Program();
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    TMain &main() const { return *m_main; }
    TDM &dm() const { return *m_dm; }
    SchemaMaker &schemaMaker() const { return *m_schemaMaker; }
    TPassChk &passChk() const { return *m_passChk; }
    StartUp &startUp() const { return *m_startUp; }
    Tkoushin &koushin() const { return *m_koushin; }
    UpdateCheck &updateCheck() const { return *m_updateCheck; }

private:
    void wireMenu();
    void wireOnlineServices();
    ReportContext reportContext() const;

    std::unique_ptr<TMain> m_main;
    std::unique_ptr<TDM> m_dm;
    ShownNotices m_notices; // the start-up's questions, through the dialog seam
    std::unique_ptr<SchemaMaker> m_schemaMaker;
    std::unique_ptr<Tkoushin> m_koushin; // one calculation form for the whole process
    std::unique_ptr<TPassChk> m_passChk;
    std::unique_ptr<StartUp> m_startUp;
    std::unique_ptr<TWebview> m_webview; // one document window for the whole process
    std::unique_ptr<OnlineServices> m_online;
    std::unique_ptr<UpdateCheck> m_updateCheck;
    // Report files written from the preview go on the register's change log.
    report::ScopedReportFileRecorder m_reportFiles;
};

} // namespace qpn
