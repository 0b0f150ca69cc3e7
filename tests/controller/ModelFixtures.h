// Small model libraries for the set-up, notes and offline-selection tests:
// just enough menus, parameters and label rules to reach every option rule.
#pragma once

#include "definitions/LibraryFolder.h"

#include <string>

namespace fixtures {

// A flow computer with every option menu, alternatives per option and a
// parameter kept on no page (menu 0).
inline std::string flowComputer(const std::string& id, const std::string& versions, const std::string& flags)
{
    return ";fixture\nID=" + id + ";\nVERSION=" + versions + ";\nIMAGE=fc.png;\nFLAGS=" + flags +
           ";\nDESC=Flow computer;\nDESC_EG=Flow computer for gas;\nDESC_EL=Flow computer for liquids;\n"
           "BRAND=Fixture Instruments;\n"
           "[MENUS]\n10=Runtime\n11=Total\n16=Pressure\n17=Temperature\n18=Formula\n20=Datalogging\n"
           "21=Modbus\n22=Ticket\n30=Others\n"
           "[PARAMETERS]\n"
           "TOTALCOMP=Total,1000,8,10,0,fill,0,0,0,14\n"
           "TARUNTEMP=Temperature,1004,2,10,0,fill,0,0,1,6\n"
           "TPRUNTEMP=Temperature,1005,2,10,0,fill,0,0,1,6\n"
           "EGRUNPRESS=Pressure,1006,4,10,0,fill,0,0,2,8\n"
           "ELRUNDENS=Density,1008,4,10,0,fill,0,0,2,8\n"
           "ERRORS=Device errors,1010,2,10,0,fill,0,0,3,5\n"
           "TOTALUNIT=Total unit,1050,1,11,1,UNITS,1,0,0,2\n"
           "TOTALDEC=Total decimals,1051,1,11,2,fill,1,0,1,1\n"
           "NZLTIME=Device time,1052,4,11,0,fill,1,0,2,6\n"
           "ZUCONTRACT=Contract hour,1054,1,11,6,fill,1,0,3,2\n"
           "TAG=Tag,1055,16,11,  NONE,fill,1,0,4,16,1\n"
           "SHORT=Too short,1070,1,11,0,fill,1,0,5\n"
           "PRESSUNIT=Pressure unit,1100,1,16,0,fill,1,0,0,1\n"
           "TAUNIT=Temperature unit,1150,1,17,0,fill,1,0,0,1\n"
           "TPWIRES=PT100 connection,1151,1,17,1,fill,1,0,0,1\n"
           "ELPRODUCT=Product,1200,1,18,0,fill,1,0,0,1\n"
           "EGGASTYPE=Gas type,1201,1,18,0,fill,1,0,0,1\n"
           "LOGMODE=Log mode,1250,1,20,0,fill,1,0,0,1\n"
           "COMADDRESS=Modbus address,1300,1,21,1,fill,1,0,0,3\n"
           "COMMODE=Communication mode,1301,1,21,1,fill,1,0,1,1\n"
           "ZUMODE=ZU communication,1302,1,21,0,fill,1,0,2,1\n"
           "PRTCOPIES=Copies,1350,1,22,1,fill,1,0,0,1\n"
           "POWERMODE=Power supply,1400,1,30,0,fill,1,0,0,1\n"
           "HIDDENFACTOR=Factor,0,3,0,1000,fill,1,0,0,7\n";
}

// A model with neither option menus nor a datalogging menu: the remembered
// option menu numbers stay 0.
inline std::string plainModel(const std::string& id, const std::string& versions, const std::string& flags)
{
    return ";fixture\nID=" + id + ";\nVERSION=" + versions + ";\nIMAGE=plain.png;\nFLAGS=" + flags +
           ";\nDESC=Plain model;\nDESC_ZP=Plain model with printer;\nBRAND=Fixture Instruments;\n"
           "[MENUS]\n10=Runtime\n15=Ticket\n21=Modbus\n"
           "[PARAMETERS]\n"
           "TOTALCOMP=Total,1000,8,10,0,fill,0,0,0,14\n"
           "PRTHEADER1=Header,1050,16,15,blank,fill,1,0,0,16,1\n"
           "COMADDRESS=Modbus address,1300,1,21,1,fill,1,0,0,3\n"
           "COMMODE=Communication mode,1301,1,21,1,fill,1,0,1,1\n"
           "MFACT0=Factor,0,3,0,1000,fill,1,0,0,7\n";
}

inline const char* labels = ";labels\nLBL-TOTALCOMPV=VAL,2,TOTALCOMP\n";

inline const char* lists = "[LISTS]\nLI-UNITS=l,m3,t-kg\nLI-fill=kept\n";

// Writes a definition file and an empty-rule label file beside it.
inline void addModel(const LibraryFolder& library, const std::string& fileStem, const std::string& content,
                     const std::string& labelContent = labels)
{
    library.definition(fileStem + ".cfg", content);
    library.label(fileStem + "_lbls.cfg", labelContent);
}

}  // namespace fixtures
