-- Where the meat of one label came from: quarters bought in and deboned in the production
-- table of the label (A), and slaughter lots of the plant itself (B): the lot of the label when
-- it is a bone-in quarter (B1), own quarters deboned on the date of the label when its own
-- table deboned none (B2), the lots slaughtered on the day of its table when it is offal (B3).
-- One text for Oracle, PostgreSQL and SQLite: ANSI joins, CONCAT (a missing piece reads as
-- empty), every expression aliased. Nulls sort last, as Oracle sorts them, on every engine.
-- No quote marks in these comments: some clients look for parameters in comments too.
SELECT D.DATA_ABATE DATA_ABATE,
       D.LOTE_RECEPCAO LOTE_RECEPCAO,
       D.PROCEDENCIA PROCEDENCIA,
       D.PESO PESO
  FROM (SELECT A.DATA_ABATE DATA_ABATE,
               A.LOTE_RECEPCAO LOTE_RECEPCAO,
               A.PROCEDENCIA PROCEDENCIA,
               SUM(A.PESO) PESO
          FROM (SELECT lq.data_abate DATA_ABATE,
                       r.id_recepcao_produto LOTE_RECEPCAO,
                       CONCAT(CONCAT(CONCAT(e.codigo_entidade, ' - '), e.nome),
                              CASE WHEN rir.sif IS NULL THEN NULL ELSE CONCAT(' - SIF: ', rir.sif) END) PROCEDENCIA,
                       pd.peso PESO
                  FROM vorna_pcp.lote_entrada l
                 INNER JOIN vorna_pcp.tabela_pcp t ON t.id_tabela_pcp = l.id_tabela_pcp
                 INNER JOIN vorna_pcp.ordem_producao o ON o.id_tabela_pcp = t.id_tabela_pcp
                 INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_ordem_producao = o.id_ordem_producao
                 INNER JOIN vorna_pcp.lote_entrada lq ON lq.id_lote_entrada = pd.id_lote_entrada
                 INNER JOIN vorna_ven.item_recepcao_produto ir ON ir.id_item_recepcao_produto = lq.id_item_recepcao_produto
                 INNER JOIN vorna_ven.recepcao_produto r ON r.id_recepcao_produto = ir.id_recepcao_produto
                 INNER JOIN vorna_ven.entidade e ON e.id_entidade = r.id_entidade
                  LEFT OUTER JOIN vorna_pcp.recepcao_item_rastreado rir
                    ON rir.id_recepcao_item_rastreado = ir.id_recepcao_item_rastreado
                 WHERE l.id_lote_entrada = :id_lote_entrada) A
         GROUP BY A.DATA_ABATE, A.LOTE_RECEPCAO, A.PROCEDENCIA
        UNION ALL
        SELECT B.DATA_ABATE DATA_ABATE,
               B.LOTE_RECEPCAO LOTE_RECEPCAO,
               B.PROCEDENCIA PROCEDENCIA,
               SUM(B.PESO) PESO
          FROM (-- B1: the label is a bone-in quarter: its own lot, deboned or not.
                SELECT la.data DATA_ABATE,
                       la.sequencia LOTE_RECEPCAO,
                       {PROPRIEDADE_RURAL_LOTE_CIDADE}(la.id_lote_abate) PROCEDENCIA,
                       COALESCE(pd.peso, q.peso) PESO
                  FROM vorna_pcp.lote_entrada l
                 INNER JOIN vorna_pcp.tabela_pcp t ON t.id_tabela_pcp = l.id_tabela_pcp
                 INNER JOIN vorna_pcp.quarteio q
                    ON q.id_tabela_pcp = t.id_tabela_pcp AND q.id_lote_entrada = l.id_lote_entrada
                  LEFT OUTER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = l.id_lote_entrada
                 INNER JOIN vorna_pec.registro_abate r ON r.id_registro_abate = q.id_registro_abate
                 INNER JOIN vorna_pec.lote_abate la ON la.id_lote_abate = r.id_lote_abate
                 INNER JOIN vorna_ven.produto p ON p.sequencial_produto = l.sequencial_produto
                 WHERE l.id_lote_entrada = :id_lote_entrada
                   AND p.tipo_classificacao = 'CCO'
                UNION ALL
                -- B2: own quarters deboned in the tables of the non-quarter labels printed on the
                -- date. Each table counts once however many labels it printed that day, so each
                -- deboning weighing enters the sum once. Only when the own table of the label
                -- deboned none of the own quarters.
                SELECT la.data DATA_ABATE,
                       la.sequencia LOTE_RECEPCAO,
                       {PROPRIEDADE_RURAL_LOTE_CIDADE}(la.id_lote_abate) PROCEDENCIA,
                       COALESCE(pd.peso, q.peso) PESO
                  FROM (SELECT DISTINCT t.id_tabela_pcp ID_TABELA_PCP
                          FROM vorna_pcp.lote_entrada l
                         INNER JOIN vorna_pcp.tabela_pcp t ON t.id_tabela_pcp = l.id_tabela_pcp
                         INNER JOIN vorna_ven.produto p ON p.sequencial_produto = l.sequencial_produto
                         WHERE l.data_impressa = :data_abate
                           AND NOT EXISTS (SELECT 1
                                             FROM vorna_pcp.quarteio qx
                                            WHERE qx.id_lote_entrada = l.id_lote_entrada)) tt
                 INNER JOIN vorna_pcp.ordem_producao o ON o.id_tabela_pcp = tt.id_tabela_pcp
                 INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_ordem_producao = o.id_ordem_producao
                 INNER JOIN vorna_pcp.quarteio q ON q.id_lote_entrada = pd.id_lote_entrada
                 INNER JOIN vorna_pec.registro_abate r ON r.id_registro_abate = q.id_registro_abate
                 INNER JOIN vorna_pec.lote_abate la ON la.id_lote_abate = r.id_lote_abate
                 WHERE NOT EXISTS (SELECT 1
                                     FROM vorna_pcp.lote_entrada gl
                                    INNER JOIN vorna_pcp.tabela_pcp gt ON gt.id_tabela_pcp = gl.id_tabela_pcp
                                    INNER JOIN vorna_pcp.ordem_producao gor ON gor.id_tabela_pcp = gt.id_tabela_pcp
                                    INNER JOIN vorna_pec.pesagem_desossa gpd
                                       ON gpd.id_ordem_producao = gor.id_ordem_producao
                                    INNER JOIN vorna_pcp.quarteio gq ON gq.id_lote_entrada = gpd.id_lote_entrada
                                    INNER JOIN vorna_pec.registro_abate gr
                                       ON gr.id_registro_abate = gq.id_registro_abate
                                    INNER JOIN vorna_pec.lote_abate gla ON gla.id_lote_abate = gr.id_lote_abate
                                    INNER JOIN vorna_ven.produto gp ON gp.sequencial_produto = gl.sequencial_produto
                                    WHERE gl.id_lote_entrada = :id_lote_entrada
                                      AND NOT EXISTS (SELECT 1
                                                        FROM vorna_pcp.quarteio gqx
                                                       WHERE gqx.id_lote_entrada = gl.id_lote_entrada))
                UNION ALL
                -- B3: offal: every lot with carcass weighings slaughtered on the scheduled day of
                -- the table for its company, each once with the weight of the label.
                SELECT DISTINCT la.data DATA_ABATE,
                       la.sequencia LOTE_RECEPCAO,
                       {PROPRIEDADE_RURAL_LOTE_CIDADE}(la.id_lote_abate) PROCEDENCIA,
                       l.peso PESO
                  FROM vorna_pcp.lote_entrada l
                 INNER JOIN vorna_pcp.tabela_pcp t ON t.id_tabela_pcp = l.id_tabela_pcp
                 INNER JOIN vorna_pec.lote_abate la ON la.data = t.data_programacao
                 INNER JOIN vorna_pec.ordem_compra_gado oc
                    ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado AND oc.codigo_empresa = t.codigo_empresa
                 INNER JOIN vorna_ven.produto p ON p.sequencial_produto = l.sequencial_produto
                 INNER JOIN vorna_pec.carcaca_pesagem cp ON cp.id_lote_abate = la.id_lote_abate
                 WHERE l.id_lote_entrada = :id_lote_entrada
                   AND p.tipo_classificacao = 'MIU') B
         GROUP BY B.DATA_ABATE, B.LOTE_RECEPCAO, B.PROCEDENCIA) D
 ORDER BY CASE WHEN D.DATA_ABATE IS NULL THEN 1 ELSE 0 END, D.DATA_ABATE,
          CASE WHEN D.LOTE_RECEPCAO IS NULL THEN 1 ELSE 0 END, D.LOTE_RECEPCAO,
          CASE WHEN D.PROCEDENCIA IS NULL THEN 1 ELSE 0 END, D.PROCEDENCIA
