<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>RecallReport</name>
    <message>
        <source>Em estoque</source>
        <translation>En stock</translation>
    </message>
    <message>
        <source>Expedida</source>
        <translation>Expedida</translation>
    </message>
    <message>
        <source>Devolvida</source>
        <translation>Devuelta</translation>
    </message>
    <message>
        <source>Consumida em produção</source>
        <translation>Consumida en producción</translation>
    </message>
    <message>
        <source>Estornada</source>
        <translation>Anulada</translation>
    </message>
    <message>
        <source>Cancelada</source>
        <translation>Cancelada</translation>
    </message>
    <message>
        <source>Quartos comprados desossados na tabela</source>
        <translation>Cuartos comprados deshuesados en la tabla</translation>
    </message>
    <message>
        <source>Quarto com osso do lote</source>
        <translation>Cuarto con hueso del lote</translation>
    </message>
    <message>
        <source>Desossa de quartos próprios na data</source>
        <translation>Deshuese de cuartos propios en la fecha</translation>
    </message>
    <message>
        <source>Miúdos do dia de abate</source>
        <translation>Menudencias del día de faena</translation>
    </message>
    <message>
        <source>Quartos da origem desossados na tabela</source>
        <translation>Cuartos del origen deshuesados en la tabla</translation>
    </message>
    <message>
        <source>Etiquetada pela tabela de produção</source>
        <translation>Etiquetada por la tabla de producción</translation>
    </message>
    <message>
        <source>Tabela programada no dia</source>
        <translation>Tabla programada en el día</translation>
    </message>
    <message>
        <source>Caixa %1</source>
        <translation>Caja %1</translation>
    </message>
    <message>
        <source>Lote de abate %1</source>
        <translation>Lote de faena %1</translation>
    </message>
    <message>
        <source>Lote de abate de %1, sequência %2</source>
        <translation>Lote de faena del %1, secuencia %2</translation>
    </message>
    <message>
        <source>Recepção %1</source>
        <translation>Recepción %1</translation>
    </message>
    <message>
        <source>Propriedade rural %1, abates de %2 a %3</source>
        <translation>Establecimiento rural %1, faenas del %2 al %3</translation>
    </message>
    <message>
        <source>Tabela de produção %1</source>
        <translation>Tabla de producción %1</translation>
    </message>
    <message>
        <source>Dia de produção %1</source>
        <translation>Día de producción %1</translation>
    </message>
    <message>
        <source>pallet %1</source>
        <translation>pallet %1</translation>
    </message>
    <message>
        <source>NF %1 série %2</source>
        <translation>factura %1 serie %2</translation>
    </message>
    <message>
        <source>pedido %1</source>
        <translation>pedido %1</translation>
    </message>
    <message>
        <source>por %1</source>
        <translation>por %1</translation>
    </message>
    <message>
        <source>ordem de compra %1</source>
        <translation>orden de compra %1</translation>
    </message>
    <message>
        <source>Relatório de recolhimento</source>
        <translation>Informe de retirada</translation>
    </message>
    <message>
        <source>Planta</source>
        <translation>Planta</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Rastreado</source>
        <translation>Rastreado</translation>
    </message>
    <message>
        <source>Emitido em</source>
        <translation>Emitido el</translation>
    </message>
    <message>
        <source>Lotes de abate</source>
        <translation>Lotes de faena</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Cajas</translation>
    </message>
    <message>
        <source>Etiquetas da própria origem</source>
        <translation>Etiquetas del propio origen</translation>
    </message>
    <message>
        <source>Totais por situação</source>
        <translation>Totales por situación</translation>
    </message>
    <message>
        <source>Totais por cliente</source>
        <translation>Totales por cliente</translation>
    </message>
    <message>
        <source>Peso líquido por situação (kg)</source>
        <translation>Peso neto por situación (kg)</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Nenhuma caixa encontrada.</source>
        <translation>Ninguna caja encontrada.</translation>
    </message>
    <message>
        <source>Origens da caixa</source>
        <translation>Orígenes de la caja</translation>
    </message>
    <message>
        <source>A caixa não possui origens.</source>
        <translation>La caja no tiene orígenes.</translation>
    </message>
    <message>
        <source>Caixa não localizada !</source>
        <translation>¡Caja no encontrada!</translation>
    </message>
    <message>
        <source>Página %1</source>
        <translation>Página %1</translation>
    </message>
    <message>
        <source>Caixa</source>
        <translation>Caja</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Lote</source>
        <translation>Lote</translation>
    </message>
    <message>
        <source>Data Produção</source>
        <translation>Fecha de producción</translation>
    </message>
    <message>
        <source>Data Validade</source>
        <translation>Fecha de vencimiento</translation>
    </message>
    <message>
        <source>Peso Líquido</source>
        <translation>Peso neto</translation>
    </message>
    <message>
        <source>Encontrada por</source>
        <translation>Encontrada por</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Onde está</source>
        <translation>Dónde está</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Pallet</source>
        <translation>Pallet</translation>
    </message>
    <message>
        <source>Pedido</source>
        <translation>Pedido</translation>
    </message>
    <message>
        <source>Nota Fiscal</source>
        <translation>Factura</translation>
    </message>
    <message>
        <source>Série</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Cliente</source>
        <translation>Cliente</translation>
    </message>
    <message>
        <source>Data da Situação</source>
        <translation>Fecha de la situación</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Motivo</source>
        <translation>Motivo</translation>
    </message>
    <message>
        <source>Etiqueta da própria origem</source>
        <translation>Etiqueta del propio origen</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Fecha de faena</translation>
    </message>
    <message>
        <source>Lote/Recepção</source>
        <translation>Lote/Recepción</translation>
    </message>
    <message>
        <source>Procedência</source>
        <translation>Procedencia</translation>
    </message>
    <message>
        <source>Peso</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>Lote de Abate</source>
        <translation>Lote de faena</translation>
    </message>
    <message>
        <source>Propriedade Rural</source>
        <translation>Establecimiento rural</translation>
    </message>
    <message>
        <source>Cidade</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Ordem de Compra</source>
        <translation>Orden de compra</translation>
    </message>
    <message>
        <source>Sequência</source>
        <translation>Secuencia</translation>
    </message>
    <message>
        <source>Lote %1 de %2, sequência %3</source>
        <translation>Lote %1 del %2, secuencia %3</translation>
    </message>
    <message>
        <source>caixas: %1</source>
        <translation>cajas: %1</translation>
    </message>
</context>
<context>
    <name>TF_ConsultaEtiqueta</name>
    <message>
        <source>Consulta Etiqueta</source>
        <translation>Consulta de etiqueta</translation>
    </message>
    <message>
        <source>Localiza Etiqueta</source>
        <translation>Busca la etiqueta</translation>
    </message>
    <message>
        <source>&lt;F9&gt; &amp;Localizar</source>
        <translation>&lt;F9&gt; &amp;Buscar</translation>
    </message>
    <message>
        <source>Detalhes Etiqueta</source>
        <translation>Detalles de la etiqueta</translation>
    </message>
    <message>
        <source>Detalhes</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>Leitura</source>
        <translation>Lectura</translation>
    </message>
    <message>
        <source>Informar Manualmente</source>
        <translation>Ingresar manualmente</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Lote</source>
        <translation>Lote</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Líquido</source>
        <translation>Peso neto</translation>
    </message>
    <message>
        <source>Almoxarifado</source>
        <translation>Almacén</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Ordem Produção</source>
        <translation>Orden de producción</translation>
    </message>
    <message>
        <source>SIF</source>
        <translation>SIF</translation>
    </message>
    <message>
        <source>Data Produção</source>
        <translation>Fecha de producción</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Emisión</translation>
    </message>
    <message>
        <source>Data Validade</source>
        <translation>Fecha de vencimiento</translation>
    </message>
    <message>
        <source>Pallet</source>
        <translation>Pallet</translation>
    </message>
    <message>
        <source>Situação Pallet</source>
        <translation>Estado del pallet</translation>
    </message>
    <message>
        <source>Habilitação</source>
        <translation>Habilitación</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Histórico</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Código de barra inválido !</source>
        <translation>¡Código de barras inválido!</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la de este equipo.</translation>
    </message>
    <message>
        <source>&lt;F10&gt; &amp;Sair</source>
        <translation>&lt;F10&gt; &amp;Salir</translation>
    </message>
    <message>
        <source>Não foi possível iniciar o leitor na porta: </source>
        <translation>No se pudo iniciar el lector en el puerto: </translation>
    </message>
    <message>
        <source>Caixa não localizada !</source>
        <translation>¡Caja no encontrada!</translation>
    </message>
    <message>
        <source>Códio de Barras não parametrizado!</source>
        <translation>¡Código de barras no configurado!</translation>
    </message>
    <message>
        <source>Leitor desconectado da porta: </source>
        <translation>Lector desconectado del puerto: </translation>
    </message>
</context>
<context>
    <name>TF_ConsultaEtiquetaDetalhe</name>
    <message>
        <source>Detalhes Rastreabilidade</source>
        <translation>Detalles de trazabilidad</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Fecha de faena</translation>
    </message>
    <message>
        <source>Lote/Recepção</source>
        <translation>Lote/Recepción</translation>
    </message>
    <message>
        <source>Procedência</source>
        <translation>Procedencia</translation>
    </message>
    <message>
        <source>Peso</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Etiqueta informada não possui detalhes!</source>
        <translation>¡La etiqueta indicada no tiene detalles!</translation>
    </message>
</context>
<context>
    <name>TF_ConsultaEtiquetaEnderecamento</name>
    <message>
        <source>Movimentação de Endereçamento</source>
        <translation>Movimientos de ubicación</translation>
    </message>
    <message>
        <source>Etiqueta sem Histórico de Endereçamento!</source>
        <translation>¡Etiqueta sin historial de ubicaciones!</translation>
    </message>
    <message>
        <source>Data Entrada</source>
        <translation>Fecha de entrada</translation>
    </message>
    <message>
        <source>Data Saída</source>
        <translation>Fecha de salida</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Sem comunicação com o banco de dados. Verifique a rede e tente novamente.</source>
        <translation>Sin comunicación con la base de datos. Verifique la red e intente nuevamente.</translation>
    </message>
    <message>
        <source>****** Mensagem Exibida ******</source>
        <translation>****** Mensaje mostrado ******</translation>
    </message>
    <message>
        <source>****** Mensagem Técnica ******</source>
        <translation>****** Mensaje técnico ******</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un título&gt;</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetasMensagem</name>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Modo de Pesquisa:</source>
        <translation>Búsqueda:</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Empieza con</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Termina con</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal2</name>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Localiza un registro</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Localizar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Localiza un registro</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Localizar</translation>
    </message>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>¡Indique una de las situaciones, &quot;Activo&quot; o &quot;Inactivo&quot;!</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias contables</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Inconsistencias de contabilización</translation>
    </message>
    <message>
        <source>Vorna - Gestão Industrial</source>
        <translation>Vorna - Gestión Industrial</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <comment>period: from day, to day</comment>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Nenhuma impressora está instalada neste computador.
Deseja salvar o relatório em um arquivo PDF?</source>
        <translation>No hay ninguna impresora instalada en este equipo.
¿Desea guardar el informe en un archivo PDF?</translation>
    </message>
    <message>
        <source>InconsistenciasContabeis.pdf</source>
        <translation>InconsistenciasContables.pdf</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Empresa:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
    <message>
        <source>Pag.:</source>
        <translation>Pág.:</translation>
    </message>
    <message>
        <source>Empresa</source>
        <comment>printed column heading, 12 mm wide</comment>
        <translation>Empresa</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
</context>
<context>
    <name>vorna::search::SearchBar</name>
    <message>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Empieza</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Termina</translation>
    </message>
</context>
<context>
    <name>vorna::session</name>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;Todas&gt;</translation>
    </message>
</context>
</TS>
