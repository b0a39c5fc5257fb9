/* The public header compiles as C: a host may be written in C. */
#include "host/vorna_label.h"

extern Vorna_DBSync_Fn vorna_header_check_dbsync;
extern Vorna_Ex_F_ConsultaEtiqueta_Fn vorna_header_check_screen;
