<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>RecallReport</name>
    <message>
        <source>Em estoque</source>
        <translation>In stock</translation>
    </message>
    <message>
        <source>Expedida</source>
        <translation>Shipped</translation>
    </message>
    <message>
        <source>Devolvida</source>
        <translation>Returned</translation>
    </message>
    <message>
        <source>Consumida em produção</source>
        <translation>Consumed in production</translation>
    </message>
    <message>
        <source>Estornada</source>
        <translation>Reversed</translation>
    </message>
    <message>
        <source>Cancelada</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Quartos comprados desossados na tabela</source>
        <translation>Bought-in quarters deboned in the table</translation>
    </message>
    <message>
        <source>Quarto com osso do lote</source>
        <translation>Bone-in quarter of the lot</translation>
    </message>
    <message>
        <source>Desossa de quartos próprios na data</source>
        <translation>Own quarters deboned on the date</translation>
    </message>
    <message>
        <source>Miúdos do dia de abate</source>
        <translation>Offal of the slaughter day</translation>
    </message>
    <message>
        <source>Quartos da origem desossados na tabela</source>
        <translation>The origin&apos;s quarters deboned in the table</translation>
    </message>
    <message>
        <source>Etiquetada pela tabela de produção</source>
        <translation>Labelled by the production table</translation>
    </message>
    <message>
        <source>Tabela programada no dia</source>
        <translation>Table programmed on the day</translation>
    </message>
    <message>
        <source>Caixa %1</source>
        <translation>Box %1</translation>
    </message>
    <message>
        <source>Lote de abate %1</source>
        <translation>Slaughter lot %1</translation>
    </message>
    <message>
        <source>Lote de abate de %1, sequência %2</source>
        <translation>Slaughter lot of %1, sequence %2</translation>
    </message>
    <message>
        <source>Recepção %1</source>
        <translation>Receipt %1</translation>
    </message>
    <message>
        <source>Propriedade rural %1, abates de %2 a %3</source>
        <translation>Rural property %1, slaughtered from %2 to %3</translation>
    </message>
    <message>
        <source>Tabela de produção %1</source>
        <translation>Production table %1</translation>
    </message>
    <message>
        <source>Dia de produção %1</source>
        <translation>Production day %1</translation>
    </message>
    <message>
        <source>pallet %1</source>
        <translation>pallet %1</translation>
    </message>
    <message>
        <source>NF %1 série %2</source>
        <translation>invoice %1 series %2</translation>
    </message>
    <message>
        <source>pedido %1</source>
        <translation>order %1</translation>
    </message>
    <message>
        <source>por %1</source>
        <translation>by %1</translation>
    </message>
    <message>
        <source>ordem de compra %1</source>
        <translation>purchase order %1</translation>
    </message>
    <message>
        <source>Relatório de recolhimento</source>
        <translation>Recall report</translation>
    </message>
    <message>
        <source>Planta</source>
        <translation>Plant</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Rastreado</source>
        <translation>Traced</translation>
    </message>
    <message>
        <source>Emitido em</source>
        <translation>Issued on</translation>
    </message>
    <message>
        <source>Lotes de abate</source>
        <translation>Slaughter lots</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Boxes</translation>
    </message>
    <message>
        <source>Etiquetas da própria origem</source>
        <translation>The origin&apos;s own labels</translation>
    </message>
    <message>
        <source>Totais por situação</source>
        <translation>Totals per state</translation>
    </message>
    <message>
        <source>Totais por cliente</source>
        <translation>Totals per customer</translation>
    </message>
    <message>
        <source>Peso líquido por situação (kg)</source>
        <translation>Net weight per state (kg)</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Nenhuma caixa encontrada.</source>
        <translation>No box found.</translation>
    </message>
    <message>
        <source>Origens da caixa</source>
        <translation>The box&apos;s origins</translation>
    </message>
    <message>
        <source>A caixa não possui origens.</source>
        <translation>The box has no origins.</translation>
    </message>
    <message>
        <source>Caixa não localizada !</source>
        <translation>Box not found!</translation>
    </message>
    <message>
        <source>Página %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Caixa</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Lote</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>Data Produção</source>
        <translation>Production date</translation>
    </message>
    <message>
        <source>Data Validade</source>
        <translation>Expiry date</translation>
    </message>
    <message>
        <source>Peso Líquido</source>
        <translation>Net weight</translation>
    </message>
    <message>
        <source>Encontrada por</source>
        <translation>Found by</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Onde está</source>
        <translation>Where it is</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cold room</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Pallet</source>
        <translation>Pallet</translation>
    </message>
    <message>
        <source>Pedido</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Nota Fiscal</source>
        <translation>Invoice</translation>
    </message>
    <message>
        <source>Série</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Cliente</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>Data da Situação</source>
        <translation>State date</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Motivo</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>Etiqueta da própria origem</source>
        <translation>The origin&apos;s own label</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Slaughter date</translation>
    </message>
    <message>
        <source>Lote/Recepção</source>
        <translation>Batch/Receipt</translation>
    </message>
    <message>
        <source>Procedência</source>
        <translation>Origin</translation>
    </message>
    <message>
        <source>Peso</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Lote de Abate</source>
        <translation>Slaughter lot</translation>
    </message>
    <message>
        <source>Propriedade Rural</source>
        <translation>Rural property</translation>
    </message>
    <message>
        <source>Cidade</source>
        <translation>City</translation>
    </message>
    <message>
        <source>Ordem de Compra</source>
        <translation>Purchase order</translation>
    </message>
    <message>
        <source>Sequência</source>
        <translation>Sequence</translation>
    </message>
    <message>
        <source>Lote %1 de %2, sequência %3</source>
        <translation>Lot %1 of %2, sequence %3</translation>
    </message>
    <message>
        <source>caixas: %1</source>
        <translation>boxes: %1</translation>
    </message>
</context>
<context>
    <name>TF_ConsultaEtiqueta</name>
    <message>
        <source>Consulta Etiqueta</source>
        <translation>Label query</translation>
    </message>
    <message>
        <source>Localiza Etiqueta</source>
        <translation>Finds the label</translation>
    </message>
    <message>
        <source>&lt;F9&gt; &amp;Localizar</source>
        <translation>&lt;F9&gt; &amp;Find</translation>
    </message>
    <message>
        <source>Detalhes Etiqueta</source>
        <translation>Label details</translation>
    </message>
    <message>
        <source>Detalhes</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Leitura</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Informar Manualmente</source>
        <translation>Enter manually</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Lote</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Peso Líquido</source>
        <translation>Net weight</translation>
    </message>
    <message>
        <source>Almoxarifado</source>
        <translation>Warehouse</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cold room</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Ordem Produção</source>
        <translation>Production order</translation>
    </message>
    <message>
        <source>SIF</source>
        <translation>SIF</translation>
    </message>
    <message>
        <source>Data Produção</source>
        <translation>Production date</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Issued</translation>
    </message>
    <message>
        <source>Data Validade</source>
        <translation>Expiry date</translation>
    </message>
    <message>
        <source>Pallet</source>
        <translation>Pallet</translation>
    </message>
    <message>
        <source>Situação Pallet</source>
        <translation>Pallet status</translation>
    </message>
    <message>
        <source>Habilitação</source>
        <translation>Market approval</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Histórico</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Código de barra inválido !</source>
        <translation>Invalid barcode!</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server&apos;s date/time differs too much from this computer&apos;s.</translation>
    </message>
    <message>
        <source>&lt;F10&gt; &amp;Sair</source>
        <translation>&lt;F10&gt; E&amp;xit</translation>
    </message>
    <message>
        <source>Não foi possível iniciar o leitor na porta: </source>
        <translation>Could not start the reader on port: </translation>
    </message>
    <message>
        <source>Caixa não localizada !</source>
        <translation>Box not found!</translation>
    </message>
    <message>
        <source>Códio de Barras não parametrizado!</source>
        <translation>Barcode not configured!</translation>
    </message>
    <message>
        <source>Leitor desconectado da porta: </source>
        <translation>Reader disconnected from port: </translation>
    </message>
</context>
<context>
    <name>TF_ConsultaEtiquetaDetalhe</name>
    <message>
        <source>Detalhes Rastreabilidade</source>
        <translation>Traceability details</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Slaughter date</translation>
    </message>
    <message>
        <source>Lote/Recepção</source>
        <translation>Batch/Receipt</translation>
    </message>
    <message>
        <source>Procedência</source>
        <translation>Origin</translation>
    </message>
    <message>
        <source>Peso</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Etiqueta informada não possui detalhes!</source>
        <translation>The label given has no details!</translation>
    </message>
</context>
<context>
    <name>TF_ConsultaEtiquetaEnderecamento</name>
    <message>
        <source>Movimentação de Endereçamento</source>
        <translation>Storage location movements</translation>
    </message>
    <message>
        <source>Etiqueta sem Histórico de Endereçamento!</source>
        <translation>Label has no storage location history!</translation>
    </message>
    <message>
        <source>Data Entrada</source>
        <translation>Entry date</translation>
    </message>
    <message>
        <source>Data Saída</source>
        <translation>Exit date</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cold room</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>User</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical details</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Sem comunicação com o banco de dados. Verifique a rede e tente novamente.</source>
        <translation>No connection to the database. Check the network and try again.</translation>
    </message>
    <message>
        <source>****** Mensagem Exibida ******</source>
        <translation>****** Message shown ******</translation>
    </message>
    <message>
        <source>****** Mensagem Técnica ******</source>
        <translation>****** Technical message ******</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a title&gt;</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetasMensagem</name>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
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
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Modo de Pesquisa:</source>
        <translation>Search mode:</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>Filter error!</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal2</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Finds a record</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Finds a record</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Tick one of the statuses, &quot;Active&quot; or &quot;Inactive&quot;!</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting inconsistencies</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting posting inconsistencies</translation>
    </message>
    <message>
        <source>Vorna - Gestão Industrial</source>
        <translation>Vorna - Industrial Management</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <comment>period: from day, to day</comment>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Nenhuma impressora está instalada neste computador.
Deseja salvar o relatório em um arquivo PDF?</source>
        <translation>No printer is installed on this computer.
Do you want to save the report as a PDF file?</translation>
    </message>
    <message>
        <source>InconsistenciasContabeis.pdf</source>
        <translation>AccountingInconsistencies.pdf</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Printed:</translation>
    </message>
    <message>
        <source>Pag.:</source>
        <translation>Page:</translation>
    </message>
    <message>
        <source>Empresa</source>
        <comment>printed column heading, 12 mm wide</comment>
        <translation>Comp.</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
</context>
<context>
    <name>vorna::search::SearchBar</name>
    <message>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
</context>
<context>
    <name>vorna::session</name>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;All&gt;</translation>
    </message>
</context>
</TS>
