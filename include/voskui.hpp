// voskui.hpp: every public header of the library, for applications that
// want to start with one include.
#ifndef VOSKUI_HPP
#define VOSKUI_HPP

#include <iversion.hpp>
#include <itrace.hpp>
#include <iinit.hpp>
#include <idbcsbuf.hpp>
#include <izbstr.hpp>
#include <ipoint.hpp>
#include <irect.hpp>
#include <idate.hpp>
#include <itime.hpp>
#include <iexcept.hpp>
#include <imsgtext.hpp>
#include <ibase.hpp>
#include <istring.hpp>
#include <ibuffer.hpp>
#include <istrtest.hpp>
#include <irefcnt.hpp>
#include <icritsec.hpp>
#include <iexchelp.hpp>
#include <ierrinfo.hpp>
#include <iavlkss.hpp>
#include <ilnseq.hpp>
#include <ievent.hpp>
#include <ihandler.hpp>
#include <iwindow.hpp>

#include <ievtdata.hpp>
#include <ihandle.hpp>
#include <ireslock.hpp>
#include <iapp.hpp>
#include <ithread.hpp>
#include <istthrd.hpp>
#include <iprofile.hpp>
#include <ifont.hpp>

#include <ikeyevt.hpp>
#include <imcevt.hpp>
#include <isizeevt.hpp>
#include <iswp.hpp>

#include <ireshdl.hpp>
#include <ireslib.hpp>
#include <iaccel.hpp>

#include <icolor.hpp>
#include <iwcname.hpp>
#include <icmdevt.hpp>
#include <icmdhdr.hpp>
#include <ictlevt.hpp>
#include <iobjwin.hpp>
#include <iwposbuf.hpp>

#include <idrawevt.hpp>
#include <inotihdr.hpp>
#include <ipainevt.hpp>
#include <iscrlevt.hpp>

#include <icontrol.hpp>
#include <ientryfd.hpp>
#include <imle.hpp>
#include <itextctl.hpp>
#include <iscroll.hpp>
#include <islider.hpp>
#include <ispinbt.hpp>
#include <ispinhdr.hpp>
#include <ispinszh.hpp>
#include <ibutton.hpp>
#include <ipushbut.hpp>
#include <icheckbx.hpp>
#include <iradiobt.hpp>
#include <istattxt.hpp>
#include <ibmpctl.hpp>
#include <iiconctl.hpp>
#include <igraphbt.hpp>
#include <igroupbx.hpp>
#include <ioutlbox.hpp>
#include <ilistbx2.hpp>
#include <ilistbox.hpp>
#include <icombobx.hpp>

#include <ititle.hpp>
#include <iinfoa.hpp>

#include <icanvas.hpp>
#include <icanvhdr.hpp>
#include <isetcanv.hpp>
#include <imcelcv.hpp>
#include <imcelhdr.hpp>
#include <isplitcv.hpp>

#include <ivport.hpp>
#include <ivporhdr.hpp>

#include <ifrmhdr.hpp>
#include <ifrmevt.hpp>
#include <ifrmext.hpp>
#include <iframe.hpp>
#include <imenuitm.hpp>
#include <imenu.hpp>
#include <imenubar.hpp>
#include <isubmenu.hpp>
#include <ipopmenu.hpp>
#include <isysmenu.hpp>
#include <ihelpwin.hpp>
#include <ihelpevt.hpp>
#include <ihelphdr.hpp>
#include <imdihdr.hpp>
#include <imenuevt.hpp>
#include <imenuhdr.hpp>
#include <imsgbox.hpp>
#include <ifiledlg.hpp>
#include <ifontdlg.hpp>
#include <inotebk.hpp>
#include <ipageevt.hpp>
#include <ipagehdr.hpp>
#include <icnrobj.hpp>
#include <icnrctl.hpp>
#include <icnrcol.hpp>
#include <icnrevt.hpp>
#include <icnrhdr.hpp>
#include <icnrmhdr.hpp>
#include <icnrdevt.hpp>
#include <icnrdhdr.hpp>
#include <icnredit.hpp>
#include <icnrehdr.hpp>

#include <idmitem.hpp>
#include <idmprov.hpp>

#include <idmoper.hpp>
#include <idmsrcop.hpp>
#include <idmtgtop.hpp>
#include <idmevent.hpp>
#include <idmtgevt.hpp>

#include <iddeinfo.hpp>
#include <iddeevt.hpp>
#include <iddethrd.hpp>
#include <iddeclnt.hpp>
#include <iddetsvr.hpp>

#include <idmimage.hpp>

#include <idmrendr.hpp>
#include <idmhandl.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>
#include <idmcnrit.hpp>
#include <idmtxtit.hpp>

#endif
